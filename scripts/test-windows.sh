#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under Wine; the
# 32-bit programs and packages are checked without running (their import tables, the zip, what
# the installer holds), by tests of the 64-bit build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# Wine's servers outlive the tests by design (quick starts between tests); once the tests are
# over, nothing of theirs is left running.
end_wine() {
  local prefix
  for prefix in "$here"/build-windows/wine-prefix*/; do
    [ -f "$prefix/system.reg" ] && WINEPREFIX=${prefix%/} wineserver -k 2>/dev/null || true
  done
  # The prefix tests/packaging/windows/wine-run.sh --unprivileged keeps for user nobody.
  prefix=/tmp/erudion-wine-nobody-$(printf '%s' "$here/build-windows/wine-prefix" | md5sum | cut -c1-12)/prefix
  if [ -f "$prefix/system.reg" ] && [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env WINEPREFIX="$prefix" wineserver -k \
      2>/dev/null || true
  fi
}
trap end_wine EXIT

bash "$here/scripts/build-windows.sh"
cd "$here/build-windows"
ctest --output-on-failure -j"$(nproc)"
