#!/usr/bin/env bash
# The hour runs out while the participant is still reading the report of their own exit. The
# time limit's two messages come on top of the open report, and the run still gets exactly one
# results line, the time limit's. The program's time runs sixty times faster (faketime).
source "$(dirname "$0")/gui-lib.sh"
start_desktop

start_erudion "$scratch/run" faketime -f "+0 x60"
register_and_start "Смирнова Анна" "5"
pass_stages_with_master 1 2
w=$(wait_screen Form5)
click "$w" 785 24  # «Выход»: the report opens, and is left open

report=$(new_box 20)
time_up=$(new_box 150 "$report")  # the hour, about a minute later: "Ваше время истекло!"
[ -n "$(window_of Form5)" ] || fail "stage 3 is no longer showing under the messages"
close_box "$time_up"
second_report=$(new_box 20 "$report" "$time_up")
close_box "$second_report"
# The line is saved and the program ends; the first report closes by itself.
wait_exit
[ -z "$(message_boxes)" ] || fail "a message box is still showing"

file="$scratch/run/res_5.txt"
line=$(iconv -f CP1251 -t UTF-8 "$file")
[[ $line =~ ^"Смирнова Анна    5  Этап №3  Время:"([0-9:]{8})"   Время истекло!"$'\r'$ ]] ||
    fail "results line: $line"
[ "$(wc -l <"$file")" -eq 1 ] || fail "$(wc -l <"$file") lines written"
echo "hour during an open report: one line, stage 3 at ${BASH_REMATCH[1]}, time-limit note"
