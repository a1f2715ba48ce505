#!/usr/bin/env bash
# erudion.exe under Wine in real windows under a window manager, played from outside with
# xdotool as a person would:
#  1. register with Russian names, pass all 20 stages (a wrong keyword first on stage 3, Enter in
#     the answer box that presses nothing on stage 5, "Далее" by keyboard there, the master
#     answer on stage 7, a click into the box first on stage 2), reading the clock from the title
#     bars and each window's size and title-bar buttons from X, and leave from the final screen;
#  2. register, find Alt+F4 ignored on stage 1, leave from stage 4 through "Выход" and its report;
#  3. register and leave from the registration screen: the not-started line;
#  4. leave from the title screen: no file at all.
# Each run's results file is compared byte for byte with the line the Linux build writes.
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop

# Title -> registration; names, school and class typed; -> stage 1. Prints nothing.
register() {
    local names=$1 class=$2 school=$3 title form2
    title=$(wait_screen Form1)
    check_normal "$title"
    [ "$(title_of "$title")" = "Эрудион 2012" ] || fail "title screen caption"
    check_frame "$title" 854x588 no -
    click "$title" 291 545  # "Регистрация"
    form2=$(wait_screen Form2)
    wait_gone Form1
    check_normal "$form2"
    [ "$(title_of "$form2")" = "Регистрация участника (команды)" ] || fail "registration caption"
    check_frame "$form2" 436x159 no "$title"
    type_text "$names"  # the names box has the focus
    press Tab
    type_text "$school"  # Tab goes to the school number before the class
    press Tab
    type_text "$class"
    click "$form2" 162 124  # "Пройти эрудион"
    wait_gone Form2
}

# ---- Run 1: all twenty stages, leaving from the final screen.
start_erudion "$scratch/run1"
register "Петров Илья, Орлова Вера" "8" "27"
title=$(awk '$1 == "Form1" {print $2}' "$scratch/screens")
last=""
for k in $(seq 20); do
    form=Form$((k + 2))
    w=$(wait_screen "$form")
    check_normal "$w"
    check_frame "$w" 854x668 "$([ "$k" -eq 4 ] && echo yes || echo no)" "$title"
    [ -z "$(window_of Form1)" ] || fail "title screen showed again"
    clock=$(title_of "$w")
    is_clock "$clock" || fail "stage $k title bar shows '$clock', not the clock"
    [[ -z $last || ! $clock < $last ]] || fail "the clock went back from $last to $clock"
    last=$clock
    answer=$(keyword "$k")
    [ -n "$answer" ] || fail "no keyword for stage $k"
    case $k in
        2)  # the focus starts on "Выход": click into the answer box first
            click "$w" 481 625
            type_text "$answer"
            click "$w" 785 624 ;;
        3)  # a wrong keyword changes nothing
            type_text "морозилка"
            click "$w" 785 624
            sleep 0.7
            [ -n "$(window_of Form5)" ] || fail "a wrong keyword left stage 3"
            [ -z "$(window_of Form6)" ] || fail "a wrong keyword opened stage 4"
            click "$w" 481 625  # the click on "Далее" took the focus: back into the box
            press ctrl+a
            type_text "$answer"
            click "$w" 785 624 ;;
        5)  # Enter in the answer box presses nothing; Tab then Enter presses "Далее"
            type_text "$answer"
            press Return
            sleep 0.7
            [ -n "$(window_of Form7)" ] || fail "Enter in the answer box left stage 5"
            press Tab Return ;;
        7)  # the master answer passes any stage
            type_text "r4837v"
            click "$w" 785 624 ;;
        20) # "Далее" just after a tick: the recorded time is that clock
            type_text "$answer"
            finished=$(next_tick "$w")
            click "$w" 785 624 ;;
        *)
            type_text "$answer"
            click "$w" 785 624 ;;
    esac
    wait_gone "$form"
done
w=$(wait_screen Form23)
check_normal "$w"
check_frame "$w" 854x668 no "$title"
[ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption"
sleep 1.2
[ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption changed"
click "$w" 785 24  # "Выход"
wait_exit
same_line_at "$scratch/run1/res_27.txt" "$finished" \
    "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:" "   досрочно" ||
    fail "run 1: results file differs"
echo "run 1: finished at $finished, results line as expected"

# ---- Run 2: Alt+F4 ignored; leaving from stage 4 with its report.
start_erudion "$scratch/run2"
register "Сидорова Алёна" "11 Б" "5"
w=$(wait_screen Form3)
press alt+F4
sleep 0.7
[ -n "$(window_of Form3)" ] || fail "Alt+F4 closed stage 1"
kill -0 "$erudion_pid" || fail "Alt+F4 ended the program"
for k in 1 2 3; do
    w=$(wait_screen Form$((k + 2)))
    [ "$k" -eq 2 ] && click "$w" 481 625
    type_text "$(keyword "$k")"
    click "$w" 785 624
    wait_gone Form$((k + 2))
done
w=$(wait_screen Form6)
check_normal "$w"
left=$(next_tick "$w")
click "$w" 785 24  # "Выход": stage 4 records the clock of the click, then reports
answer_message
wait_exit
same_line_at "$scratch/run2/res_5.txt" "$left" "Сидорова Алёна  11 Б  5  Этап №4  Время:" \
    "   досрочно" || fail "run 2: results file differs"
echo "run 2: left stage 4 at $left, results line as expected"

# ---- Run 3: leaving from the registration screen, class left empty.
start_erudion "$scratch/run3"
title=$(wait_screen Form1)
click "$title" 291 545
form2=$(wait_screen Form2)
type_text "Ёлкина Мария"
press Tab
type_text "114"
click "$form2" 289 124  # "Выход"
wait_exit
[ -z "$(message_boxes)" ] || fail "the registration exit showed a message"
cmp <(expected_line "Ёлкина Мария    114 - Эрудион не начат") "$scratch/run3/res_114.txt" ||
    fail "run 3: results file differs"
echo "run 3: left the registration screen, not-started line as expected"

# ---- Run 4: leaving from the title screen writes nothing.
start_erudion "$scratch/run4"
title=$(wait_screen Form1)
click "$title" 571 545  # "Выход"
wait_exit
[ -z "$(ls "$scratch/run4" | grep -v erudion.log)" ] || fail "run 4: the title exit wrote a file"
echo "run 4: left the title screen, nothing written"
