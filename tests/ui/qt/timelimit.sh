#!/usr/bin/env bash
# The hour's limit in real windows, with the program's time running sixty times faster
# (faketime), so the hour passes in about a minute. On the way the stage-4 screen is closed by
# the window manager (as its close box does): it only hides, nothing is written, the program
# runs on with no screen showing. At the hour both messages come ("Ваше время истекло!", then
# the report), and the line carries stage 4, the time it was reached and "   Время истекло!".
source "$(dirname "$0")/gui-lib.sh"
start_desktop

start_erudion "$scratch/run" faketime -f "+0 x60"
register_and_start "Кузнецов Иван" "12"
pass_stages_with_master 1 3
w=$(wait_screen Form6)
reached=$(title_of "$w")
is_clock "$reached" || fail "stage 4 title bar shows '$reached'"
wmctrl -i -c "$w"  # the window manager's close, as from the close box
wait_gone Form6
sleep 1
kill -0 "$erudion_pid" || fail "closing stage 4 ended the program"
[ -z "$(ls "$scratch/run"/res_* 2>/dev/null)" ] || fail "closing stage 4 wrote a results line"
for screen in Form1 Form2 Form3 Form4 Form5 Form7 Form23; do
    [ -z "$(window_of $screen)" ] || fail "$screen showed after stage 4 was closed"
done

# The hour: about a minute from the start of the run.
time_up_line 150 "$scratch/run/res_12.txt" "Кузнецов Иван    12  Этап №4  Время:"
[[ ! $reached < $recorded ]] || fail "recorded $recorded after the stage-4 title showed $reached"
[ "$(wc -c <"$scratch/run/res_12.txt")" -eq "$(expected_line "Кузнецов Иван    12  Этап №4  Время:$recorded   Время истекло!" | wc -c)" ] ||
    fail "more than one line written"
echo "time limit: stage 4 reached at $recorded, line ends with the time-limit note"
