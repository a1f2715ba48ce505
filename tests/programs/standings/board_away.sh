#!/usr/bin/env bash
# The away watch in real windows (Xvfb + openbox), seen on the live board:
#  1. a run on stage 3, never away: its row carries data-away="0" and shows no «⚠»;
#  2. another X client (xmessage) made the active window for 5 seconds, then the quiz again:
#     the row shows 1 time away of 5 seconds (±1), «⚠ 1 × 0:0N» beside «в игре», at once (well
#     before the journal's 10-second refresh could have brought it);
#  3. the quiz going on from stage 3 to stage 4 (one window to the next, focus passing between
#     the quiz's own windows) and then a while more: still 1 time away.
# Needs: ERUDION, KEYWORDS, SOURCE_DIR (as the other real-window tests) and BOARD
# (erudion-standings), Xvfb, openbox, xdotool, xmessage.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
BOARD=$(realpath "$BOARD")
page_reader="$SOURCE_DIR/tests/programs/standings/board_page.py"
command -v xmessage >/dev/null || fail "xmessage (Debian package x11-utils) is not installed"

start_desktop
dir=$scratch/shared
mkdir -p "$dir"
page=$scratch/board.html
"$BOARD" --live --no-open --out "$page" "$dir" >"$scratch/board.out" 2>"$scratch/board.err" &
pids+=($!)

# The row of NAMES as the page has it now: stage, state, time, data-away, data-away-seconds and
# the state cell's text, tab-separated.
row() { python3 "$page_reader" "$page" | awk -F'\t' -v n="$1" '$1 == n {print $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6 "\t" $7}'; }
field() { cut -f"$1" <<<"$2"; }
# Passes stage K on the stage window W.
pass_stage() {
    xdotool windowactivate --sync "$1"
    type_text "$(keyword "$2")"
    click "$1" 785 624
}
now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }

# ---- 1. On stage 3, never away.
start_erudion "$dir"
register "Команда А" "8" "27"
w=$(wait_screen Form3)
pass_stage "$w" 1
w=$(wait_screen Form4)
pass_stage "$w" 2
w=$(wait_screen Form5)
xdotool windowactivate --sync "$w"
at_stage_three() { r=$(row "Команда А") && [[ $r == 3$'\t'playing$'\t'* ]]; }
until_ok 60 at_stage_three || fail "the row is not on stage 3: '$(row "Команда А")'"
[ "$(field 4 "$r")" = 0 ] && [ "$(field 5 "$r")" = 0 ] || fail "away before any time away: '$r'"
[[ $(field 6 "$r") != *⚠* ]] || fail "a «⚠» before any time away: '$r'"
echo "stage 3, never away: data-away=0, no «⚠»"

# ---- 2. Five seconds in another program.
xmessage -name awaytest "Другая программа" &
other_pid=$!
pids+=($other_pid)
other_window() { other=$(xdotool search --onlyvisible --classname '^awaytest$' 2>/dev/null | head -n 1) && [ -n "$other" ]; }
until_ok "$window_wait" other_window || fail "xmessage's window did not show"
front_for "$other" "$w" 5
back=$(now_ms)
echo "away for $away_ms ms by the test's clock"
away_once() { r=$(row "Команда А") && [ "$(field 4 "$r")" = 1 ]; }
until_ok 8 away_once || fail "no time away on the board within 8 s of the return: '$(row "Команда А")'"
echo "on the board $(($(now_ms) - back)) ms after the return"
seconds=$(field 5 "$r")
((seconds >= 4 && seconds <= 6)) || fail "the time away is ${seconds} s, not 5 ± 1: '$r'"
[[ $(field 6 "$r") == "в игре⚠ 1 × 0:0$seconds" ]] || fail "the state cell reads '$(field 6 "$r")'"
echo "the row: 1 time away, $seconds s, «$(field 6 "$r")»"

# ---- 3. From one of the quiz's windows to the next: no time away.
pass_stage "$w" 3
w=$(wait_screen Form6)
until_ok 60 eval '[[ $(row "Команда А") == 4$'"'"'\t'"'"'* ]]' || fail "the row is not on stage 4"
sleep 12  # the clock's refresh of the journal has come by then
r=$(row "Команда А")
[ "$(field 4 "$r")" = 1 ] && [ "$(field 5 "$r")" = "$seconds" ] ||
    fail "the stage's change, or the time since, counted as away: '$r'"
echo "stage 4 after a change of window and 12 s more: still 1 time away, $seconds s"
