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

# What is left runs on this machine alone: no test runs a Windows program or Wine, and no test
# list is to be taken from a test program (ctest would try it now, and name it *_NOT_BUILT).
(cd "$scratch" && ctest --show-only=json-v1) >"$scratch/tests.json"
python3 - "$scratch/tests.json" <<'PY' || fail "without Wine a test would run a Windows program"
import json, os, sys
bad = []
for test in json.load(open(sys.argv[1]))["tests"]:
    command = test.get("command") or []
    runs = os.path.basename(command[0]) if command else ""
    if (test["name"].endswith("_NOT_BUILT") or runs.lower().endswith(".exe")
            or any(os.path.basename(part).startswith("wine") for part in command)):
        bad.append(f"{test['name']}: {' '.join(command)}")
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
echo "ok: without Wine no listed test runs a Windows program"
