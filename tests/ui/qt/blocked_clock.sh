#!/usr/bin/env bash
# The clock loses no time while the program is held up: the process stopped for 20 s (SIGSTOP,
# then SIGCONT) delivers no tick meanwhile, and the stage-1 title bar then shows every second
# that passed, not just one more than before the stop.
source "$(dirname "$0")/gui-lib.sh"
start_desktop
# The first window has been seen to take over a minute on a loaded machine (fontconfig may be
# reading every font again after a program under faketime left its caches out of date).
# Waiting ends as soon as the window shows.
window_wait=180

start_erudion "$scratch/run"
# A stopped process ignores the SIGTERM of the cleanup: it is let go on first, whatever ends this.
let_go() {
    kill -CONT "$erudion_pid" 2>/dev/null || true
    cleanup
}
trap let_go EXIT
register_and_start "Кузнецов Иван" "12"
w=$(wait_screen Form3)
before=$(next_tick "$w")
is_clock "$before" || fail "stage 1 title bar shows '$before'"
kill -STOP "$erudion_pid"
sleep 20
kill -CONT "$erudion_pid"
# The late tick comes at once; two more seconds leave room for a loaded machine.
sleep 2
after=$(title_of "$w")
is_clock "$after" || fail "stage 1 title bar shows '$after'"
seconds() { echo $((10#${1:0:2} * 3600 + 10#${1:3:2} * 60 + 10#${1:6:2})); }
jump=$(($(seconds "$after") - $(seconds "$before")))
((jump >= 20)) || fail "stopped 20 s, the clock went from $before to $after"
((jump <= 30)) || fail "stopped 20 s, the clock ran on from $before to $after"
next_tick "$w" >/dev/null
echo "stopped 20 s: the clock went from $before to $after"
