#!/usr/bin/env bash
# A spare PC on the same folder. The first PC's program is killed on stage 3; its journal goes
# unwritten for more than two minutes (its file's time set back, as the file server's clock
# would have it). A second program under another host name (its own UTS namespace) offers it,
# takes it over with the key and leaves with the run's one line; the first host's next start
# offers nothing and writes nothing for it. Then the first PC's program is still alive but stopped
# (a frozen share): taken over all the same, it finds the mark at its next journal update once it
# runs again, says so and ends without a line; the run's one line is the spare PC's.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
source "$(dirname "$0")/resume-lib.sh"
start_desktop
dir=$scratch/shared
spare=(unshare --uts sh -c 'hostname spare-pc && exec "$0"')
first_host=$(hostname)


run_and_kill "$dir" "Команда 1" 2
age_journal "$dir"
start_erudion "$dir" "${spare[@]}"
offer=$(wait_screen FormResume)
continue_with_key "$key"
w=$(wait_screen Form5)
check_clock_from "$w" "$clock"
ls -A "$dir" | grep -q "^\.erudion-spare_pc-.*\.run$" || fail "the journal did not move: $(ls -A "$dir")"
ls -A "$dir" | grep -q "^\.erudion-${first_host//-/_}-.*\.taken$" || fail "no mark: $(ls -A "$dir")"
click "$w" 785 24  # «Выход» on stage 3
answer_message
wait_exit
cmp <(expected_line "Команда 1    27  Этап №3  Время:$time   досрочно") "$dir/res_27.txt" ||
    fail "spare PC: results file differs"
# The first host's next start: nothing offered, nothing told, nothing written.
start_erudion "$dir"
title=$(wait_screen Form1)
sleep 1.5
[ -z "$(message_boxes)" ] || fail "the first host's start showed a message"
not_showing FormResume || fail "the first host's start offered the run"
click "$title" 571 545
wait_exit
cmp <(expected_line "Команда 1    27  Этап №3  Время:$time   досрочно") "$dir/res_27.txt" ||
    fail "the first host's start wrote for the run taken over"
no_run_files_but_marks "$dir"
echo "dead first PC: taken over on stage 3, one line"

rm -f "$dir"/res_27.txt "$dir"/.erudion-*
run_and_stop "$dir" "Команда 2"
age_journal "$dir"
start_erudion "$dir" "${spare[@]}"
second=$erudion_pid
continue_with_key "$key"
w=$(wait_pid_screen "$second" Form4)
kill -CONT "$first"
# Within the first program's next journal update (10 s) it says so in its notice: found by the
# program itself, not in answer to a key, so it takes no key from a team that may be typing. Its
# stage screen has gone; the program ends once the notice is closed.
box=$(wait_notice 30)
[ "$(title_of "$box")" = erudion ] || fail "not the program's notice: $(title_of "$box")"
xdotool getwindowpid "$box" | grep -qx "$first" || fail "the notice is not the first program's"
for w1 in $(xdotool search --onlyvisible --classname '^erudion$' 2>/dev/null || true); do
    [ "$w1" = "$box" ] || [ "$(xdotool getwindowpid "$w1")" != "$first" ] ||
        fail "a screen of the first program is still showing: $(xprop -id "$w1" WM_WINDOW_ROLE)"
done
close_notice "$box"
erudion_pid=$first
wait_exit
[ ! -e "$dir/res_27.txt" ] || fail "the first program wrote a line"
erudion_pid=$second
click "$w" 785 24  # «Выход» on stage 2 at the spare PC
answer_message
wait_exit
cmp <(expected_line "Команда 2    27  Этап №2  Время:$time   досрочно") "$dir/res_27.txt" ||
    fail "live first program: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"
no_run_files_but_marks "$dir"
echo "live first program: ended on the mark without a line; one line from the spare PC"
