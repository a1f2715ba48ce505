#!/usr/bin/env bash
# The repository's example source folder makes a set with the program as shipped, and each of
# its keywords passes its stage when given on the command line (on Windows under Wine: the
# arguments come through the UTF-16 command line, the report through a pipe in the console's
# code page, read back by tests/packaging/windows/console_text.py).
#   example_test.sh EXAMPLE_FOLDER [EMULATOR...] ERUDION-RIDDLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
example=$1
shift
run=("$@")
# The report as text: the Windows program's redirected output decoded, the Linux one's as it is.
as_text() {
    if [ ${#run[@]} -gt 1 ]; then
        python3 "$here/../../packaging/windows/console_text.py" decode
    else
        cat
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -r "$example" "$work/Пример"
cd "$work"
"${run[@]}" make Пример riddles >make.bytes 2>make.err || { cat make.err; fail "make"; }
as_text <make.bytes >make.out
cat make.out
grep -q '^Набор «Пример: 20 вопросов обо всём»' make.out || fail "the set's name"
grep -q '^stage04.jpg  810 × 540  из 04.jpg (1440 × 960)' make.out || fail "04.jpg not scaled"
grep -q '^stage09.jpg  480 × 320  из 09.png' make.out || fail "09.png"
[ ! -s make.err ] || { cat make.err; fail "make said something on stderr"; }

stage=0
while IFS= read -r keyword; do
    keyword=${keyword%$'\r'}
    stage=$((stage + 1))
    out=$("${run[@]}" try riddles "$stage" "$keyword" | as_text) || fail "stage $stage: «$keyword» does not pass"
    [ "$out" = "Этап $stage: «$keyword» подходит." ] || fail "stage $stage: $out"
done <"$example/keywords.txt"
[ "$stage" -eq 20 ] || fail "$stage keywords in the example"
status=0
"${run[@]}" try riddles 3 париж >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "a wrong answer gave status $status"
echo "example test passed"
