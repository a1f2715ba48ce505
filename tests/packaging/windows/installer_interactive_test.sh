#!/usr/bin/env bash
# The installer under Wine as an organiser goes through its pages with Enter:
#  1. a results folder on a drive the PC does not have, on the folder page: a message, and the
#     page stays (nothing installed, no installation started);
#  2. a results folder that can be made: installed, exit code 0, exam mode left off (the
#     checkbox on the folder page as it first shows);
#  3. a reinstall while the installed quiz runs: the message «Установка не выполнена», exit
#     code 2, the reason in the log and the installed files as they were.
#   installer_interactive_test.sh SETUP.exe PREFIX
# Needs Xvfb, openbox and xdotool (tests/ui/win32/gui-lib-wine.sh).
set -euo pipefail
source "$(dirname "$0")/installer-desktop.sh"
log="$drive_c/users/$(id -un)/Temp/erudion-setup.log"

# The installer's windows: its pages' window first, then a message over it.
setup_windows() { xdotool search --onlyvisible --classname 'setup\.exe$' 2>/dev/null || true; }
count_is() { [ "$(setup_windows | wc -l)" = "$1" ]; }
focused_on() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
ended() { ! kill -0 "$setup_pid" 2>/dev/null; }

# Starts the installer with these arguments and waits for its first page to take the keyboard.
start_setup() {
    rm -f "$log"
    wine "$SETUP" "$@" >"$scratch/setup.log" 2>&1 &
    setup_pid=$!
    pids+=($setup_pid)
    until_ok "$window_wait" count_is 1 || fail "the installer shows no window"
    main=$(setup_windows)
    until_ok "$window_wait" focused_on "$main" || fail "the installer's window has no keyboard"
}
next_page() {
    press Return
    sleep 0.5
}
# Waits for the installer to end; its exit code in $status.
wait_exit_code() {
    until_ok "$window_wait" ended || fail "the installer did not end"
    status=0
    wait "$setup_pid" || status=$?
}

# ---- 1. The folder page refuses a results folder on a missing drive.
missing=""
for letter in q r s t u v w x y; do
    [ -e "$WINEPREFIX/dosdevices/$letter:" ] || { missing=${letter^^}; break; }
done
start_setup "/RESULTS=$missing:\\Results"
next_page  # the welcome page
next_page  # the program folder
press Return  # the results folder
until_ok "$window_wait" count_is 2 || fail "no message for a results folder on a missing drive"
box=$(setup_windows | grep -vx "$main")
press Return
until_ok "$window_wait" not_viewable "$box" || fail "the message did not close"
sleep 1
! ended || fail "the installer ended after the message"
count_is 1 || fail "the installer went on after the message: $(setup_windows | wc -l) windows"
[ ! -e "$log" ] || fail "the installation started: $(iconv -f UTF-16 -t UTF-8 "$log")"
[ ! -e "$program_dir" ] || fail "a program folder was made"
kill "$setup_pid"
wait "$setup_pid" 2>/dev/null || true
echo "folder page: a results folder on drive $missing: refused with a message, the page stays"

# ---- 2. A results folder that can be made: installed.
start_setup '/RESULTS=C:\Results'
next_page
next_page
next_page  # the installation runs, then the last page
until_ok "$window_wait" test -e "$program_dir/uninstall.exe" || fail "not installed"
sleep 1
press Return  # «Готово»
wait_exit_code
[ "$status" = 0 ] || fail "installed: exit code $status"
[ "$(iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r' | tail -1)" = "Установка выполнена." ] ||
    fail "installed: the log ends with $(iconv -f UTF-16 -t UTF-8 "$log" | tail -1)"
[ -d "$drive_c/Results" ] || fail "no results folder C:\\Results"
[ -f "$start_menu/Эрудион.lnk" ] || fail "no shortcut"
# Exam mode's checkbox on the folder page, left as it first shows: off.
wine reg query 'HKLM\Software\Erudion' /v Exam /reg:64 2>/dev/null | tr -d '\r' |
    grep -qE 'Exam[[:space:]]+REG_DWORD[[:space:]]+0x0$' ||
    fail "installed: exam mode not off: $(wine reg query 'HKLM\Software\Erudion' /reg:64 2>&1)"
echo "a results folder that can be made: installed, exit code 0, exam mode off"

# ---- 3. A reinstall while the installed quiz runs (`--set-master-answer`, waiting for its
# line on a pipe this script holds open).
printf 'the earlier installation\r\n' >"$program_dir/README-ru.txt"
mkfifo "$scratch/answer"
wine "$program_dir/erudion.exe" --set-master-answer <"$scratch/answer" >"$scratch/quiz.log" 2>&1 &
quiz_pid=$!
pids+=($quiz_pid)
exec 7>"$scratch/answer"
quiz_runs() { pgrep -f 'Erudion.erudion\.exe' >/dev/null; }
until_ok "$window_wait" quiz_runs || fail "the installed quiz did not start"
start_setup '/RESULTS=C:\Results'
next_page
next_page
press Return  # the installation starts, and stops
until_ok "$window_wait" count_is 2 || fail "no message for the running quiz"
press Return
wait_exit_code
[ "$status" = 2 ] || fail "reinstall while the quiz runs: exit code $status, not 2"
expected="Установка не выполнена: Программа «erudion.exe» запущена на этом компьютере (или её файл занят). Закройте её и запустите установку снова."
[ "$(iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r' | tail -1)" = "$expected" ] ||
    fail "reinstall while the quiz runs: the log ends with $(iconv -f UTF-16 -t UTF-8 "$log" | tail -1)"
[ "$(cat "$program_dir/README-ru.txt")" = $'the earlier installation\r' ] ||
    fail "reinstall while the quiz runs: README-ru.txt replaced"
exec 7>&-
wait "$quiz_pid" || true
echo "reinstall while the quiz runs: a message, exit code 2, the installed files as they were"
