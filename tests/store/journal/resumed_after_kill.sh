#!/usr/bin/env bash
# The quiz in real windows killed (SIGKILL) on stage 4 and started again: «Прерванный забег»
# offers the run over the title screen; a wrong key is refused; the organiser's key and Enter
# bring back the stage-4 screen with the journaled clock, and the run goes on to its one line
# with the stage and time of the continued run. Then the same with «Записать результат»: the
# «прервано» line and nothing else.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
source "$(dirname "$0")/resume-lib.sh"
start_desktop
dir=$scratch/pc

run_and_kill "$dir" "Команда 1" 3
echo "killed on stage 4, journal: time $time, clock $clock"
start_erudion "$dir"
continue_with_key "неверно"
sleep 0.7
showing FormResume || fail "a wrong key closed the offer"
not_showing Form6 || fail "a wrong key continued the run"
offer=$(window_of FormResume)
click "$offer" 180 133  # back into the key box
press ctrl+a
type_text "$key"
press Return
w=$(wait_screen Form6)
wait_gone FormResume
not_showing Form1 || fail "the title screen stayed"
check_clock_from "$w" "$clock"
type_text "$(keyword 4)"
left=$(next_tick "$w")
click "$w" 785 624  # «Далее»: the time of the continued run
w=$(wait_screen Form7)
click "$w" 785 24   # «Выход» on stage 5, its report
answer_message
wait_exit
same_line_at "$dir/res_27.txt" "$left" "Команда 1    27  Этап №5  Время:" "   досрочно" ||
    fail "continued run: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt" | cat -A)"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
echo "continued from $clock on stage 4, left on stage 5 at $left: one line"

rm "$dir/res_27.txt"
run_and_kill "$dir" "Команда 2" 2
start_erudion "$dir"
offer=$(wait_screen FormResume)
click "$offer" "${resume_second[@]}"  # «Записать результат»
answer_message                       # which run was written
wait_gone FormResume
title=$(wait_screen Form1)
click "$title" 571 545  # «Выход» on the title screen
wait_exit
cmp <(expected_line "Команда 2    27  Этап №3  Время:$time   прервано") "$dir/res_27.txt" ||
    fail "written run: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt" | cat -A)"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
echo "written on stage 3 at $time: one line, «прервано»"
