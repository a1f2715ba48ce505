#!/usr/bin/env bash
# Minimising under a real window manager. openbox offers "minimise" on every screen, though the
# screens ask for no such button, and the screens have no taskbar entry to come back from: so a
# minimised screen comes back by itself, restored, raised and active, and the quiz goes on. Tried
# on the title screen, the registration screen, stage 1, stage 4 (the one with a close box) and a
# message box (minimising it takes its screen down too; both come back, the box on top).
source "$(dirname "$0")/gui-lib.sh"
start_desktop

start_erudion "$scratch/run"
w=$(wait_screen Form1)
check_comes_back "$w"
click "$w" 291 545  # "Регистрация"
w=$(wait_screen Form2)
check_comes_back "$w"
type_text "Зайцева Ольга"
press Tab
type_text "3"
click "$w" 162 124  # "Пройти эрудион"
w=$(wait_screen Form3)
check_comes_back "$w"
pass_stages_with_master 1 3  # typing and clicking still reach the restored screen
w=$(wait_screen Form6)
check_comes_back "$w"
click "$w" 785 24  # "Выход": its report opens
box=$(new_box 20)
check_comes_back "$box"
check_normal "$w"
check_comes_back "$w" "$box"
close_box "$box"
wait_exit
line=$(iconv -f CP1251 -t UTF-8 "$scratch/run/res_3.txt")
[[ $line =~ ^"Зайцева Ольга    3  Этап №4  Время:"[0-9:]{8}"   досрочно"$'\r'$ ]] ||
    fail "results line: $line"
echo "minimised title, registration, stage 1, stage 4 and a message box: each came back"
