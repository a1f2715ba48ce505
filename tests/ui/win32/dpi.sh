#!/usr/bin/env bash
# erudion.exe on denser displays (Wine told 120, 144 and 192 dpi): every window takes the
# designed size scaled by dpi / 96, and at 144 dpi the title and registration screens work where
# their scaled buttons stand, down to the results line. (The exact 96-dpi layout is checked
# from inside by test_win32_screens.)
export SCREEN=2048x1536
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'set_dpi 96; cleanup' EXIT

scaled() { echo $(((($1) * dpi + 48) / 96)); }  # as MulDiv(value, dpi, 96) rounds

for dpi in 120 144 192; do
    set_dpi "$dpi"
    start_erudion "$scratch/dpi$dpi"
    title=$(wait_screen Form1)
    check_frame "$title" "$(scaled 854)x$(scaled 588)" no
    if [ "$dpi" -eq 144 ]; then
        click "$title" "$(scaled 291)" "$(scaled 545)"  # "Регистрация"
        form2=$(wait_screen Form2)
        check_frame "$form2" "$(scaled 436)x$(scaled 159)" no
        type_text "Зайцева Ольга"
        press Tab
        type_text "9"
        click "$form2" "$(scaled 289)" "$(scaled 124)"  # "Выход"
    else
        click "$title" "$(scaled 571)" "$(scaled 545)"  # "Выход"
    fi
    wait_exit
    echo "$dpi dpi: windows $(scaled 854)x$(scaled 588) and scaled controls"
done
cmp <(expected_line "Зайцева Ольга    9 - Эрудион не начат") "$scratch/dpi144/res_9.txt" ||
    fail "144 dpi: results file differs"
