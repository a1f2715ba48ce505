#!/usr/bin/env bash
# The whole quiz in real windows under a window manager, played from outside with xdotool as a
# person would, twice:
#  1. register with Russian names, pass all 20 stages (a wrong keyword first on stage 3, Enter in
#     the answer box that presses nothing on stage 5, "Далее" by keyboard there, the master
#     answer on stage 7, a click into the box first on stage 2), reading the clock from the title
#     bars, and leave from the final screen;
#  2. register, find Alt+F4 ignored on stage 1, leave from stage 4 through "Выход" and its report.
# Each run's results file is compared byte for byte. Every screen of run 1 is a normal window
# centred (frame and all) on the desktop, owned by the title window and without a taskbar entry
# of its own, though the title window is hidden.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

# A screen as run 1 meets it.
check_screen() {
    check_normal "$1"
    check_owner "$1" "${2-$title}"
    check_centred "$1"
}

# Title -> registration; names, school and class typed; -> stage 1. Prints nothing.
register() {
    local names=$1 class=$2 school=$3 form2
    title=$(wait_screen Form1)
    check_screen "$title" ""
    [ "$(title_of "$title")" = "Эрудион 2012" ] || fail "title screen caption"
    click "$title" 291 545  # "Регистрация"
    form2=$(wait_screen Form2)
    wait_gone Form1
    check_screen "$form2"
    [ "$(title_of "$form2")" = "Регистрация участника (команды)" ] || fail "registration caption"
    type_text "$names"       # the names box has the focus
    press Tab
    type_text "$school"      # Tab goes to the school number before the class
    press Tab
    type_text "$class"
    click "$form2" 162 124   # "Пройти эрудион"
    wait_gone Form2
}

# ---- Run 1: all twenty stages, leaving from the final screen.
start_erudion "$scratch/run1"
register "Петров Илья, Орлова Вера" "8" "27"
last=""
for k in $(seq 20); do
    form=Form$((k + 2))
    w=$(wait_screen "$form")
    check_screen "$w"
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
check_screen "$w"
[ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption"
sleep 1.2
[ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption changed"
click "$w" 785 24  # "Выход"
wait_exit
cmp <(expected_line "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:$finished   досрочно") \
    "$scratch/run1/res_27.txt" || fail "run 1: results file differs"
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
cmp <(expected_line "Сидорова Алёна  11 Б  5  Этап №4  Время:$left   досрочно") \
    "$scratch/run2/res_5.txt" || fail "run 2: results file differs"
echo "run 2: left stage 4 at $left, results line as expected"
