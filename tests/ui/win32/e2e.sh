#!/usr/bin/env bash
# erudion.exe under Wine in real windows under a window manager, played from outside with
# xdotool as a person would:
#  1. register with Russian names, pass all 20 stages (a wrong keyword first on stage 3, Enter in
#     the answer box that presses nothing on stage 5, "Далее" by keyboard there, the master
#     answer on stage 7, Enter pressed as stage 2 appears, which presses nothing), reading the clock from the title
#     bars and each window's size and title-bar buttons from X, and leave from the final screen;
#  2. register, the start refused first for the school number "2/7", which cannot name a file
#     (a message, the registration screen stays, nothing written); find Alt+F4 ignored on
#     stage 1, leave from stage 4 through "Выход" and its report;
#  3. register and leave from the registration screen: the not-started line;
#  4. leave from the title screen: no file at all.
# Each run's results file is compared byte for byte with the line the Linux build writes.
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop

whole_run
stage4_exit_run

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
