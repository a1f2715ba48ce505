#!/usr/bin/env bash
# erudion.exe killed outright on stage 2 (as by the task manager or a power cut), then started
# again in the same folder: «Прерванный забег» offers the run over the title screen (its size,
# no window menu, owned by the title window, centred); the organiser's key and Enter bring back
# the stage-2 screen with the journaled clock, and the run goes on to its one line with the
# stage and time of the continued run. Then killed again and started again: «Записать
# результат» writes the run's one «прервано» line, says so, and leaves no run files.
source "$(dirname "$0")/gui-lib-wine.sh"
source "$SOURCE_DIR/tests/store/journal/journal-lib.sh"
source "$SOURCE_DIR/tests/store/journal/resume-lib.sh"
start_desktop
dir=$scratch/shared

kill_on_stage2() {
    run_and_kill "$dir" "$1" 1
    [ ! -e "$dir/res_27.txt" ] || fail "the killed run wrote its line itself"
}

kill_on_stage2 "Отключение"
start_erudion "$dir"
title=$(wait_screen Form1)
offer=$(wait_screen FormResume)
screen_shown "$offer" FormResume
[ -z "$(message_boxes)" ] || fail "a message before the offer"
type_text "$key"
press Return
w=$(wait_screen Form4)
wait_gone FormResume
not_showing Form1 || fail "the title screen stayed"
check_clock_from "$w" "$clock"
type_text "$(keyword 2)"
left=$(next_tick "$w")
click "$w" 785 624  # «Далее»
w=$(wait_screen Form5)
click "$w" 785 24   # «Выход» on stage 3, its report
answer_message
wait_exit
same_line_at "$dir/res_27.txt" "$left" "Отключение    27  Этап №3  Время:" "   досрочно" ||
    fail "continued run: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
echo "killed on stage 2, continued from $clock, left on stage 3 at $left: one line"

rm "$dir/res_27.txt"
kill_on_stage2 "Отключение 2"
start_erudion "$dir"
offer=$(wait_screen FormResume)
click "$offer" "${resume_second[@]}"  # «Записать результат»
answer_message  # the killed run, written
title=$(wait_screen Form1)
click "$title" 571 545  # "Выход" on the title screen
wait_exit
cmp <(expected_line "Отключение 2    27  Этап №2  Время:$time   прервано") "$dir/res_27.txt" ||
    fail "results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
echo "killed on stage 2: «Записать результат» wrote one «прервано» line at $time"
