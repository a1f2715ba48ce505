#!/usr/bin/env bash
# erudion.exe under Wine: another program (Wine's Notepad) brought to the front for 5 seconds
# while stage 2 shows is one time away of 5 seconds (±1) in the run's journal, written as soon as
# the quiz is in front again (well before the clock's 10-second refresh); stage 2 giving way to
# stage 3 (one of the quiz's windows to the next) and a while more add none.
source "$(dirname "$0")/gui-lib-wine.sh"
source "$SOURCE_DIR/tests/store/journal/journal-lib.sh"
start_desktop
dir=$scratch/shared

now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }

start_erudion "$dir"
quiz_pid=$erudion_pid
register_and_start "Команда А" "27"
pass_stages_with_master 1 1
w=$(wait_screen Form4)
wait_journal_stage "$dir" 2
[ -z "$(journal_field "$dir" away)" ] || fail "away before any time away: $(journal_field "$dir" away)"

(cd "$scratch" && exec wine notepad) >"$scratch/notepad.log" 2>&1 &
pids+=($!)
notepad_window() {
    other=$(xdotool search --onlyvisible --classname '^notepad\.exe$' 2>/dev/null | head -n 1) &&
        [ -n "$other" ]
}
until_ok "$window_wait" notepad_window || fail "Notepad's window did not show"
front_for "$other" "$w" 5
back=$(now_ms)
echo "Notepad in front for $away_ms ms by the test's clock"
away_written() { away=$(journal_field "$dir" away) && [ -n "$away" ]; }
until_ok 8 away_written || fail "no time away in the journal within 8 s of the return"
echo "in the journal $(($(now_ms) - back)) ms after the return: away=$away"
[[ $away =~ ^[0-9]+\+([0-9]+)$ ]] || fail "not one time away: away=$away"
seconds=${BASH_REMATCH[1]}
((seconds >= 4 && seconds <= 6)) || fail "the time away is $seconds s, not 5 ± 1"

xdotool windowactivate --sync "$w"
type_text "$(keyword 2)"
click "$w" 785 624  # «Далее»
wait_screen Form5 >/dev/null
wait_journal_stage "$dir" 3
sleep 12  # the clock's refresh of the journal has come by then
[ "$(journal_field "$dir" away)" = "$away" ] ||
    fail "the stage's change, or the time since, counted as away: $(journal_field "$dir" away)"
echo "stage 3 after a change of window and 12 s more: still away=$away"
