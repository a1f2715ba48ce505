#!/usr/bin/env bash
# The live board beside two real quizzes in real windows (Xvfb), all in one results folder:
#  1. both runs show «в игре» on stage 1;
#  2. a stage passed on one shows on the page (how long it took is printed: the board's part of
#     the way to the projector, which reloads the page every 2 seconds on top);
#  3. the other quiz killed with SIGKILL: its row turns «нет связи» once its journal is more
#     than 60 seconds old by the folder's clock (its file's time set back), however the board's
#     own clock is off (libfaketime moves it, and only it, behind), while the live run, which has
#     just answered, stays «в игре»;
#  4. a start of the quiz on this PC offers the killed run, and «Записать результат» writes its
#     line: its row turns «прервано»;
#  5. the live run ended from outside (SIGTERM) shows «досрочно»; the board, stopped, leaves its
#     last page and nothing else in the folder.
# Needs: ERUDION, KEYWORDS, SOURCE_DIR (as the other real-window tests) and BOARD
# (erudion-standings), faketime's library, Xvfb, openbox, xdotool.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$SOURCE_DIR/tests/store/journal/journal-lib.sh"
source "$SOURCE_DIR/tests/store/journal/resume-lib.sh"
BOARD=$(realpath "$BOARD")
page_reader="$SOURCE_DIR/tests/programs/standings/board_page.py"
libfaketime=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1)
[ -n "$libfaketime" ] || fail "libfaketime (Debian package faketime) is not installed"

start_desktop
dir=$scratch/shared
mkdir -p "$dir"
page=$scratch/board.html

# The board, its clock read from a file (libfaketime reads the offset anew at every look).
clock_offset=$scratch/board-clock
echo "+0" >"$clock_offset"
LD_PRELOAD=$libfaketime FAKETIME_TIMESTAMP_FILE=$clock_offset FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$BOARD" --live --no-open --out "$page" "$dir" >"$scratch/board.out" 2>"$scratch/board.err" &
board_pid=$!
pids+=($board_pid)

# row NAMES: the row's "stage<TAB>state<TAB>time", as the page has it now.
row() { python3 "$page_reader" "$page" | awk -F'\t' -v n="$1" '$1 == n {print $2 "\t" $3 "\t" $4}'; }
# Waits until the row of NAMES reads STAGE and STATE.
row_is() { local r; r=$(row "$1") && [[ $r == "$2"$'\t'"$3"$'\t'* ]]; }
wait_row() {
    until_ok 60 row_is "$1" "$2" "$3" ||
        fail "the row of $1 is not stage $2, $3: '$(row "$1")'; board: $(cat "$scratch/board.err")"
}
# The window of screen $1 that is not window $2.
other_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^erudion$' 2>/dev/null || true); do
        [ "$w" != "$2" ] && xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$1\"$" &&
            { found=$w; return 0; }
    done
    return 1
}
# Passes stage K on the quiz whose stage window is W.
pass_stage() {
    local w=$1 k=$2
    xdotool windowactivate --sync "$w"
    type_text "$(keyword "$k")"
    click "$w" 785 624
}
# Milliseconds since the epoch.
now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }

# ---- 1. Two quizzes in play.
start_erudion "$dir"
a_pid=$erudion_pid
register "Команда А" "8" "27"
a_window=$(wait_screen Form3)
start_erudion "$dir"
b_pid=$erudion_pid
register "Команда Б" "9" "27"
until_ok 20 other_window Form3 "$a_window" || fail "the second quiz's stage 1 did not show"
b_window=$found
wait_row "Команда А" 1 playing
wait_row "Команда Б" 1 playing
echo "both runs on the board: stage 1, «в игре»"

# ---- 2. A stage passed on A.
clicked=$(now_ms)
pass_stage "$a_window" 1
until_ok 20 other_window Form4 "" || fail "A's stage 2 did not show"
a_window=$found
wait_row "Команда А" 2 playing
echo "stage 2 of A on the page $(($(now_ms) - clicked)) ms after the click"

# ---- 3. B killed. Its journal stays as last written; A answers again.
b_journal=$(grep -l '^names=Команда Б$' "$dir"/.erudion-*.run)
kill -KILL "$b_pid"
wait "$b_pid" 2>/dev/null || true
# B's journal is at least 12 seconds old, then its time is set 50 seconds back, and the board's
# clock goes 50 seconds behind: by the folder's clock B's journal is more than 60 seconds old,
# and A's, written just after, is not; by the board's own clock neither would be.
b_written=$(stat -c %Y "$b_journal")
old_enough() { (($(date +%s) - b_written >= 12)); }
until_ok 30 old_enough || fail "the clock does not move"
echo "-50" >"$clock_offset"
touch -d "@$((b_written - 50))" "$b_journal"
pass_stage "$a_window" 2
wait_row "Команда А" 3 playing
wait_row "Команда Б" 1 lost
row_is "Команда А" 3 playing || fail "A is not in play beside the lost B: $(row "Команда А")"
echo "B killed: «нет связи» once its journal is over 60 s old by the folder's clock; A «в игре»"
echo "+0" >"$clock_offset"

# ---- 4. The quiz started again on this PC offers B's run; «Записать результат» writes its
# line: «прервано».
start_erudion "$dir"
c_pid=$erudion_pid
offer=$(wait_screen FormResume)  # «Прерванный забег» offers B's run; the organiser writes it
click "$offer" "${resume_second[@]}"  # «Записать результат»
answer_message  # the run it recovered
wait_row "Команда Б" 1 interrupted
[ ! -e "$b_journal" ] || fail "B's journal is still there"
erudion_pid=$c_pid
title=$(wait_screen Form1)
click "$title" 571 545  # "Выход" on the title screen
wait_exit
echo "B's line written at the next start: «прервано»"

# ---- 5. A ended from outside; the board stopped.
erudion_pid=$a_pid
kill -TERM "$a_pid"
wait_exit
wait_row "Команда А" 3 early
kill -INT "$board_pid"
until_ok 30 eval '! kill -0 "$board_pid" 2>/dev/null' || fail "the board did not stop"
status=0
wait "$board_pid" || status=$?
[ "$status" -eq 0 ] || fail "the board ended with status $status: $(cat "$scratch/board.err")"
[ ! -s "$scratch/board.err" ] || fail "the board reported: $(cat "$scratch/board.err")"
python3 -c '
import sys; sys.path.insert(0, sys.argv[1])
from board_page import read_page
assert read_page(__import__("pathlib").Path(sys.argv[2]))["stopped"] == "1", "not the last page"
' "$(dirname "$page_reader")" "$page" || fail "the last page does not say the board stopped"
leftover=$(ls -A "$dir" | grep -v -x -e 'res_27.txt' -e 'protocol_27.csv' -e 'erudion.log' || true)
[ -z "$leftover" ] || fail "left in the folder: $leftover"
echo "A ended: «досрочно»; the board stopped with its last page"
