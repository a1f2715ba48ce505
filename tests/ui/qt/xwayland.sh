#!/usr/bin/env bash
# A Wayland session with Xwayland, as Debian's GNOME has it, with Qt's Wayland platform
# installed: the quiz runs through X11 all the same, so its screens stay centred and a minimised
# one comes straight back (here: mutter never minimises it). Tried under mutter on the title
# screen, the registration screen, a message, stage 1 and stage 4: each carries the program's
# icon, stays when minimised, and stays when closed, except stage 4, which closing hides while
# the run goes on.
source "$(dirname "$0")/gui-lib.sh"
source "$(dirname "$0")/mutter-lib.sh"
start_mutter

# The window's manager closes it, as its close box would.
close_window() { wmctrl -i -c "$(printf '0x%x' "$1")"; }
check_close_ignored() {
    close_window "$1"
    sleep 0.7
    check_normal "$1"
}
# mutter offers no minimise for a window that asks for no minimise button, as the screens
# ask, so a request to minimise (as a keyboard shortcut makes it) leaves the window as it was;
# where a window manager does minimise one, it comes back (check_comes_back, minimise.sh). Either
# way the window is showing, on top, a moment later.
check_not_lost() {
    xdotool windowminimize "$1"
    sleep 0.5
    until_ok 10 on_top "${2:-$1}" || fail "window $1 did not stay: $(xprop -id "$1" WM_STATE)"
}
check_screen() {
    check_icon "$1"
    check_centred "$1"
    check_not_lost "$1"
    check_close_ignored "$1"
}

start_erudion "$scratch/run"  # with DISPLAY and WAYLAND_DISPLAY, QT_QPA_PLATFORM unset
w=$(wait_screen Form1)        # found among Xwayland's windows: the quiz took X11
check_screen "$w"
click "$w" 291 545  # "Регистрация"
w=$(wait_screen Form2)
check_screen "$w"
type_text "Zaitseva Olga"  # (Xwayland takes its keyboard from mutter: Latin letters only)
press Tab
type_text "2/7"
click "$w" 162 124  # "Пройти эрудион": no file can be named by that school number
box=$(new_box 20)
check_icon "$box"
check_not_lost "$box"
close_box "$box"
click "$w" 188 83  # the school number's box
press End BackSpace BackSpace BackSpace
type_text "3"
click "$w" 162 124
w=$(wait_screen Form3)
check_screen "$w"
pass_stages_with_master 1 3
w=$(wait_screen Form6)
check_icon "$w"
check_not_lost "$w"
close_window "$w"  # stage 4 closes: hidden, the run goes on
wait_gone Form6
sleep 0.5
kill -0 "$erudion_pid" || fail "closing stage 4 ended the program"
kill -TERM "$erudion_pid"  # the session ends: the run's line is saved
wait_exit
line=$(iconv -f CP1251 -t UTF-8 "$scratch/run/res_3.txt")
[[ $line =~ ^"Zaitseva Olga    3  Этап №4  Время:" ]] || fail "results line: $line"
echo "under mutter with Xwayland: the quiz on X11; every kind of screen stayed when minimised" \
    "and when closed, stage 4 apart"
