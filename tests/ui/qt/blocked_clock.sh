#!/usr/bin/env bash
# The clock loses no time while the program is held up: the process stopped for 20 s (SIGSTOP,
# then SIGCONT) delivers no tick meanwhile, and the stage-1 title bar then shows every second
# that passed, not one more than before the stop.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

start_erudion "$scratch/run"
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
