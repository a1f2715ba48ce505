#!/usr/bin/env bash
# A cross build on a machine without Wine: configuring it says that the Windows tests are left
# out, and the test list holds nothing that would run a Windows program (no GoogleTest suite,
# whose list would have to be taken from the program itself).
#   no_wine_test.sh SOURCE_DIR TOOLCHAIN_FILE
set -euo pipefail
source_dir=$1 toolchain=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A Wine that is not there (find_program would find the real one again behind a NOTFOUND), and
# no host tools either: only the configuration is looked at.
out=$(cmake -S "$source_dir" -B "$scratch" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DERUDION_WINE=/nonexistent/wine -DERUDION_KEYWORD_DIGESTS_TOOL=/bin/false 2>&1) ||
  { echo "$out"; fail "configuring without Wine failed"; }
grep -q "the Windows tests are built but left out" <<<"$(tr -s ' \n' ' ' <<<"$out")" ||
  { echo "$out"; fail "configuring did not say that the tests are left out"; }

# What is left runs on this machine alone: the import check (objdump) and this test.
tests=$(cd "$scratch" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort | tr '\n' ' ')
[ "$tests" = "windows.build_without_wine_leaves_the_tests_out windows.imports_only_system_dlls " ] ||
  fail "without Wine only the tests that run no Windows program should be listed, not: $tests"
echo "ok: without Wine only the tests that run no Windows program are listed"
