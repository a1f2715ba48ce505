#!/usr/bin/env bash
# The whole quiz in real windows under a window manager, played from outside with xdotool as a
# person would, twice:
#  1. register with Russian names, pass all 20 stages (a wrong keyword first on stage 3, Enter in
#     the answer box that presses nothing on stage 5, "Далее" by keyboard there, the master
#     answer on stage 7, a click into the box first on stage 2), reading the clock from the title
#     bars, and leave from the final screen;
#  2. register, the start refused first for the school number "2/7", which cannot name a file
#     (a message, the registration screen stays, nothing written); find Alt+F4 ignored on
#     stage 1, leave from stage 4 through "Выход" and its report.
# Each run's results file is compared byte for byte. Every screen of run 1 is a normal window
# centred (frame and all) on the desktop, owned by the title window and without a taskbar entry
# of its own, though the title window is hidden, and carries the program's icon.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

# Every screen of run 1: owned by the title window (which is owned by none), centred, with the
# icon.
screen_shown() {
    if [ "$2" = Form1 ]; then
        title_window=$1
        check_owner "$1" ""
    else
        check_owner "$1" "$title_window"
    fi
    check_centred "$1"
    check_icon "$1"
}

whole_run
stage4_exit_run
