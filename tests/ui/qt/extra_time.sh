#!/usr/bin/env bash
# Extra time in real windows: Ctrl+Shift+F11 on the registration screen opens «Дополнительное
# время»; a wrong key leaves it open and gives nothing, the organiser's key gives the team 30
# minutes. The program's time runs sixty times faster (faketime): the run passes 01:00:00 with no
# message, a stage is passed after it, and the hour's messages come before the clock shows
# 01:30:01. The line is the usual one, its time past the hour; the journal named the minutes.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

run="$scratch/run"
start_erudion "$run" faketime -f "+0 x60"
title=$(wait_screen Form1)
click "$title" 291 545  # "Регистрация"
form2=$(wait_screen Form2)
type_text "Соколова Анна"
press Tab
type_text "14"
press ctrl+shift+F11
extra=$(wait_screen FormExtraTime)
[ "$(title_of "$extra")" = "Дополнительное время" ] || fail "the window's caption"
type_text "30"
press Tab
type_text "r4837"  # not the organiser's key
press Return
sleep 1
showing FormExtraTime || fail "a wrong key closed the window"
[ -z "$(message_boxes)" ] || fail "a wrong key showed a message"
press ctrl+a  # the key box keeps the focus: its text replaced
type_text "r4837v"
press Return
wait_gone FormExtraTime
# (the window system's list of windows may be changing just then: looked at again for a moment)
until_ok 5 showing Form2 || fail "the registration screen went with the window"
click "$form2" 162 124  # "Пройти эрудион"
pass_stages_with_master 1 2
w=$(wait_screen Form5)
journal=$(ls "$run"/.erudion-*.run)
grep -qx 'extra=30' "$journal" || fail "the journal names no extra time: $(cat "$journal")"

# Past the hour with no message.
past_hour() { [[ ! $(title_of "$w") < "01:02:00" ]]; }
until_ok 150 past_hour || fail "the clock never passed 01:02:00: $(title_of "$w")"
[ -z "$(message_boxes)" ] || fail "a message showed before 01:02:00"
kill -0 "$erudion_pid" || fail "the program ended at the hour"
pass_stages_with_master 3 3
w=$(wait_screen Form6)

# The limit: the time-up message, then the report.
answer_message 150  # "Ваше время истекло!"
answer_message  # the report
wait_exit
line=$(iconv -f CP1251 -t UTF-8 "$run/res_14.txt")
[[ $line =~ ^"Соколова Анна    14  Этап №4  Время:"([0-9:]{8})"   Время истекло!"$'\r'$ ]] ||
    fail "results line: $line"
recorded=${BASH_REMATCH[1]}
[[ ! $recorded < "01:02:00" && $recorded < "01:30:00" ]] || fail "stage 4 reached at $recorded"
[ "$(wc -l <"$run/res_14.txt")" -eq 1 ] || fail "$(wc -l <"$run/res_14.txt") lines written"
echo "extra time: a wrong key refused, 30 minutes given, stage 4 reached at $recorded, the hour's messages at the limit"
