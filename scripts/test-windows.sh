#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under Wine; the
# 32-bit programs are checked without running (their import tables).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build-windows.sh"
cd "$here/build-windows"
ctest --output-on-failure -j"$(nproc)"
bash "$here/tests/windows/imports_test.sh" i686-w64-mingw32-objdump \
  "$here/build-windows/i686/app/erudion.exe" \
  "$here/build-windows/i686/standings/erudion-standings.exe"
