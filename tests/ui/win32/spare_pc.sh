#!/usr/bin/env bash
# erudion.exe on a spare PC. The first PC's program is killed on stage 2 and its journal goes
# unwritten for more than two minutes (its file's time set back). A second program, another PC
# (its own host name in a UTS namespace, and a Wine prefix of its own, since Wine takes the
# computer's name from its server), offers the run, takes it over with the organiser's key and
# leaves with the run's one line; the first PC's next start offers nothing and writes nothing.
source "$(dirname "$0")/gui-lib-wine.sh"
source "$SOURCE_DIR/tests/store/journal/journal-lib.sh"
source "$SOURCE_DIR/tests/store/journal/resume-lib.sh"
start_desktop
dir=$scratch/shared
spare_prefix=$WINE_PREFIX-spare
(
    flock 9
    [ -f "$spare_prefix/system.reg" ] || cp -a "$WINE_PREFIX" "$spare_prefix"
) 9>"$WINE_PREFIX.lock"
stop_spare() { WINEPREFIX=$spare_prefix wineserver -k 2>/dev/null || true; }
trap 'stop_spare; cleanup' EXIT
spare=(unshare --uts sh -c "hostname spare-pc && WINEPREFIX='$spare_prefix' exec \"\$0\" \"\$@\"")

run_and_kill "$dir" "Запасной" 1
touch -d '3 minutes ago' "$dir/$(journals "$dir")"

start_erudion "$dir" "${spare[@]}"
offer=$(wait_screen FormResume)
type_text "$key"
press Return
w=$(wait_screen Form4)
check_clock_from "$w" "$clock"
journals "$dir" | grep -q '^\.erudion-spare_pc-' || fail "the journal did not move: $(ls -A "$dir")"
ls -A "$dir" | grep -q '\.taken$' || fail "no mark under the old name: $(ls -A "$dir")"
click "$w" 785 24  # «Выход» on stage 2
answer_message
wait_exit
cmp <(expected_line "Запасной    27  Этап №2  Время:$time   досрочно") "$dir/res_27.txt" ||
    fail "spare PC: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"

start_erudion "$dir"
title=$(wait_screen Form1)
sleep 2
[ -z "$(message_boxes)" ] || fail "the first PC's start showed a message"
[ -z "$(window_of FormResume)" ] || fail "the first PC's start offered the run"
click "$title" 571 545
wait_exit
cmp <(expected_line "Запасной    27  Этап №2  Время:$time   досрочно") "$dir/res_27.txt" ||
    fail "the first PC's start wrote for the run taken over"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' | grep -v '\.taken$' || true)" ] ||
    fail "run files left: $(ls -A "$dir")"
echo "taken over on stage 2 by the spare PC: one line; the first PC's start wrote nothing"
