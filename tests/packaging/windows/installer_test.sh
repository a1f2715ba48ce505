#!/usr/bin/env bash
# The installer under Wine, as an organiser would use it on a school PC:
#  1. a silent install (/S /EXAM) sets exam mode (HKLM\Software\Erudion\Exam = 1), puts both programs and the guide under Program Files, and the
#     shortcuts «Эрудион» in the Start menu and on the desktop and the board's «Эрудион - табло»
#     (erudion-standings.exe --live), working in the results folder (by default "Эрудион" in the
#     public documents);
#  2. the installed quiz, started as the shortcut starts it, shows its title screen in exam mode
#     (its backdrop); registering and leaving by «Выход» on the registration screen writes the
#     not-started line into the results folder, and the program ends;
#  3. a silent uninstall removes the programs and the shortcuts and leaves the results folder and
#     its files as they were.
#   installer_test.sh SETUP.exe PREFIX
# Needs Xvfb, openbox and xdotool (tests/ui/win32/gui-lib-wine.sh).
set -euo pipefail
source "$(dirname "$0")/installer-desktop.sh"

# A text as a Windows shortcut stores it (UTF-16LE), as a pattern for grep -c on the bytes.
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n' | sed 's/../\\x&/g'; }
holds() { LC_ALL=C grep -qaP "$(utf16 "$2")" "$1"; }

# ---- 1. Silent install, in exam mode (/EXAM).
wine "$SETUP" /S /EXAM >"$scratch/setup.log" 2>&1 || fail "setup /S failed: $(cat "$scratch/setup.log")"
wine reg query 'HKLM\Software\Erudion' /v Exam /reg:64 2>/dev/null | tr -d '\r' |
    grep -qE 'Exam[[:space:]]+REG_DWORD[[:space:]]+0x1$' ||
    fail "/EXAM did not set exam mode: $(wine reg query 'HKLM\Software\Erudion' /reg:64 2>&1)"
for f in erudion.exe erudion-standings.exe erudion-riddles.exe README-ru.txt uninstall.exe; do
    [ -f "$program_dir/$f" ] || fail "not installed: $f"
done
cmp "$program_dir/erudion-standings.exe" "$(dirname "$SETUP")/package-stage/erudion-standings.exe" ||
    fail "the installed erudion-standings.exe is not the one built"
cmp "$program_dir/erudion-riddles.exe" "$(dirname "$SETUP")/package-stage/erudion-riddles.exe" ||
    fail "the installed erudion-riddles.exe is not the one built"
[ -d "$results_dir" ] || fail "no results folder $results_dir"
for lnk in "$start_menu/Эрудион.lnk" "$desktop/Эрудион.lnk"; do
    [ -f "$lnk" ] || fail "no shortcut $lnk"
    holds "$lnk" 'C:\users\Public\Documents\Эрудион' || fail "$lnk does not work in the results folder"
    holds "$lnk" 'C:\Program Files\Erudion\erudion.exe' || fail "$lnk does not start erudion.exe"
done
[ -f "$start_menu/Эрудион - таблица мест.lnk" ] || fail "no standings shortcut"
board_lnk="$start_menu/Эрудион - табло.lnk"
[ -f "$board_lnk" ] || fail "no board shortcut"
holds "$board_lnk" 'C:\users\Public\Documents\Эрудион' || fail "the board shortcut does not work in the results folder"
holds "$board_lnk" 'C:\Program Files\Erudion\erudion-standings.exe' || fail "the board shortcut does not start erudion-standings.exe"
holds "$board_lnk" '--live' || fail "the board shortcut does not start the board"
echo "installed: programs, guide, shortcuts working in the results folder"

# ---- 2. The installed quiz as its shortcut starts it (the target in the working folder read
# above; Wine's shell does not open shortcuts reliably): register, leave from the registration
# screen.
: >"$scratch/screens"  # gui-lib-wine.sh's record of the screens' windows
(cd "$results_dir" && exec wine "$program_dir/erudion.exe") >"$scratch/erudion.log" 2>&1 &
erudion_pid=$!
pids+=($erudion_pid)
title=$(wait_screen Form1)
check_normal "$title"
# Exam mode's backdrop: a window of the quiz as large as the whole screen.
screen_size=$(xwininfo -root | awk '/^  Width/ {w = $NF} /^  Height/ {h = $NF} END {print w "x" h}')
backdrop_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^erudion\.exe$' 2>/dev/null || true); do
        [ "$(xwininfo -id "$w" | awk '/^  Width/ {w = $NF} /^  Height/ {h = $NF}
            END {print w "x" h}')" = "$screen_size" ] && return 0
    done
    return 1
}
until_ok 30 backdrop_shown || fail "the quiz started as its shortcut does is not in exam mode"
click "$title" 291 545  # "Регистрация"
form2=$(wait_screen Form2)
type_text "Иванова Дарья"
press Tab
type_text "27"
click "$form2" 289 124  # "Выход"
wait_exit
cmp <(expected_line "Иванова Дарья    27 - Эрудион не начат") "$results_dir/res_27.txt" ||
    fail "the results line is not in the results folder as expected"
echo "the installed quiz, started as its shortcut does, left by «Выход»; line in the results folder"

# ---- 3. Silent uninstall: the uninstaller copies itself away and removes the programs.
printf 'другая строка\r\n' | iconv -f UTF-8 -t CP1251 >"$results_dir/res_5.txt"
cp "$results_dir/res_27.txt" "$scratch/res_27.txt"
wine "$program_dir/uninstall.exe" /S >"$scratch/uninstall.log" 2>&1 || fail "uninstall /S failed"
for _ in $(seq 300); do
    [ ! -e "$program_dir" ] && [ ! -e "$start_menu/Эрудион.lnk" ] && break
    sleep 0.1
done
[ ! -e "$program_dir" ] || fail "program folder left: $(ls "$program_dir")"
for lnk in "$start_menu/Эрудион.lnk" "$start_menu/Эрудион - таблица мест.lnk" "$board_lnk" \
    "$desktop/Эрудион.lnk"; do
    [ ! -e "$lnk" ] || fail "shortcut left: $lnk"
done
cmp "$scratch/res_27.txt" "$results_dir/res_27.txt" || fail "uninstall changed res_27.txt"
[ "$(iconv -f CP1251 -t UTF-8 "$results_dir/res_5.txt")" = $'другая строка\r' ] ||
    fail "uninstall changed res_5.txt"
echo "uninstalled: programs and shortcuts gone, results folder untouched"
