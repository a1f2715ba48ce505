#!/usr/bin/env bash
# The hour strikes while another program holds the results file (as another PC saving into the
# shared folder would, only for longer than the quiz waits). The save is refused and the run is
# frozen: no stage can be passed any more. Once the holder lets go, «Выход» writes the line of
# the moment the hour struck. The program's time runs sixty times faster (faketime).
source "$(dirname "$0")/gui-lib.sh"
start_desktop

run="$scratch/run"
mkdir -p "$run"
# The holder: a POSIX record lock (fcntl; flock would not conflict with the quiz's lock), held
# until the file "release" appears.
python3 - "$run/res_7.txt" "$run/held" "$run/release" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o666)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
open(sys.argv[2], "w").close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.05)
PY
holder=$!
pids+=($holder)
until_ok 20 test -e "$run/held" || fail "the holder did not lock the results file"

start_erudion "$run" faketime -f "+0 x60"
register_and_start "Орлов Пётр" "7"
pass_stages_with_master 1 2
w=$(wait_screen Form5)
reached=$(title_of "$w")
is_clock "$reached" || fail "stage 3 title bar shows '$reached'"

# The hour, about a minute from the start: "Ваше время истекло!", the report, then the refusal.
answer_message 150  # "Ваше время истекло!"
answer_message  # the report
answer_message  # "I/O error 32."
kill -0 "$erudion_pid" 2>/dev/null || fail "the refused save ended the program"
kill -0 "$holder" 2>/dev/null || fail "the holder let go too early"
[ ! -s "$run/res_7.txt" ] || fail "the refused save wrote into the file"
w=$(wait_screen Form5)

# Frozen: the master answer no longer passes stage 3.
xdotool windowactivate --sync "$w" 2>/dev/null || true
click "$w" 481 625
type_text "r4837v"
click "$w" 785 624
sleep 2
[ -n "$(window_of Form5)" ] || fail "stage 3 was left after the hour"
[ -z "$(window_of Form6)" ] || fail "stage 4 showed after the hour"
[ -z "$(message_boxes)" ] || fail "a message showed after the refused answer"

# The holder lets go; «Выход» reports and writes the frozen line.
touch "$run/release"
wait "$holder" || fail "the holder failed"
click "$w" 785 24
answer_message  # the report
wait_exit
line=$(iconv -f CP1251 -t UTF-8 "$run/res_7.txt")
[[ $line =~ ^"Орлов Пётр    7  Этап №3  Время:"([0-9:]{8})"   Время истекло!"$'\r'$ ]] ||
    fail "results line: $line"
recorded=${BASH_REMATCH[1]}
[[ ! $reached < $recorded ]] || fail "recorded $recorded after the stage-3 title showed $reached"
[ "$(wc -l <"$run/res_7.txt")" -eq 1 ] || fail "$(wc -l <"$run/res_7.txt") lines written"
echo "held at the hour: refused, frozen on stage 3, then one line with $recorded and the time-limit note"
