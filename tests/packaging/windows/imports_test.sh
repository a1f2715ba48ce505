#!/usr/bin/env bash
# The Windows programs must run from a bare copy on any Windows 7-11 PC: every DLL they import
# is one that comes with Windows itself (no C++ run-time, no GCC or threads DLL, nothing of a
# toolkit). Reads the import tables with objdump.
#   imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
# System DLLs present on every Windows since 7 (case-insensitive).
allowed=(advapi32 bcrypt comctl32 comdlg32 crypt32 dwmapi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
  shell32 shlwapi user32 uxtheme version windowscodecs winmm ws2_32)
failed=0
for exe in "$@"; do
  if [ ! -f "$exe" ]; then
    echo "FAIL $exe: missing"
    failed=1
    continue
  fi
  dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  if [ -z "$dlls" ]; then
    echo "FAIL $exe: no import table found"
    failed=1
    continue
  fi
  for dll in $dlls; do
    if [[ " ${allowed[*]} " != *" ${dll%.dll} "* ]]; then
      echo "FAIL $exe imports $dll, which Windows does not ship"
      failed=1
    fi
  done
  echo "$(basename "$exe"): $(echo $dlls)"
done
exit $failed
