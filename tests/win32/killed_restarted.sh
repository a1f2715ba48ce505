#!/usr/bin/env bash
# erudion.exe killed outright on stage 2 (as by the task manager or a power cut), then started
# again in the same folder: the new start writes the killed run's one line with its last
# journaled stage and "   прервано", says so in a message once the title screen shows, and
# leaves no run files.
source "$(dirname "$0")/gui-lib-wine.sh"
source "$SOURCE_DIR/tests/journal/journal-lib.sh"
start_desktop
dir=$scratch/shared

start_erudion "$dir"
register_and_start "Отключение" "27"
pass_stages_with_master 1 1
wait_screen Form4 >/dev/null
wait_journal_stage "$dir" 2
time=$(journal_field "$dir" time)
kill -KILL "$erudion_pid"
wait "$erudion_pid" 2>/dev/null || true
[ ! -e "$dir/res_27.txt" ] || fail "the killed run wrote its line itself"

start_erudion "$dir"
wait_screen Form1 >/dev/null
answer_message  # the killed run, recovered
title=$(wait_screen Form1)
click "$title" 571 545  # "Выход" on the title screen
wait_exit
cmp <(expected_line "Отключение    27  Этап №2  Время:$time   прервано") "$dir/res_27.txt" ||
    fail "results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"
[ -z "$(journals "$dir")" ] || fail "run files left: $(ls -A "$dir")"
echo "killed on stage 2: recovered at the next start with one «прервано» line at $time"
