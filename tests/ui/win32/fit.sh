#!/usr/bin/env bash
# erudion.exe's screens on small and scaled desktops (Wine told the display's dpi): at each size
# and dpi of the table (a school laptop's 1366 x 768 at 100, 125 and 150 %, 1280 x 720, and
# 1920 x 1080 at 150 %, where the stage screen would be 1,002 px high) every screen's window,
# frame and all, stands inside the work area, centred, and every control inside its window
# (FitTest.cpp, from inside, on the real X server and window manager). The pictures of each
# screen and of the whole desktop, taken from the screen, are kept in $FIT_SHOTS/<case>/.
# Needs: WIN32_SCREENS (test_win32_screens.exe), WINE_PREFIX, FIT_SHOTS (a folder for the pictures).
source "$(dirname "$0")/../qt/xvfb.sh"
source "$(dirname "$0")/wine-desktop.sh"
set -euo pipefail
: "${WINE_PREFIX:?}" "${WIN32_SCREENS:?}" "${FIT_SHOTS:?}"
scratch=$(mktemp -d)
pids=()
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
cleanup() {
    [ -n "${WINEPREFIX:-}" ] && set_dpi 96
    stop_wine_desktop
    stop_own "${pids[@]}"
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# name, screen, dpi
cases=(
    "1366x768-100 1366x768 96"
    "1366x768-125 1366x768 120"
    "1366x768-150 1366x768 144"
    "1280x720-100 1280x720 96"
    "1920x1080-150 1920x1080 144"
)
for row in "${cases[@]}"; do
    read -r name size dpi <<<"$row"
    first=${#pids[@]}
    mkdir -p "$scratch/$name"
    SCREEN=$size start_wine_desktop "$scratch/$name" "$WINE_PREFIX" || fail "$name: no desktop"
    set_dpi "$dpi"
    rm -rf "${FIT_SHOTS:?}/$name"
    mkdir -p "$FIT_SHOTS/$name"
    (cd "$scratch/$name" && FIT_SHOTS="Z:$FIT_SHOTS/$name" wine "$WIN32_SCREENS" \
        --gtest_filter='FittedScreens.*') \
        >"$scratch/$name/gtest.log" 2>&1 ||
        { cat "$scratch/$name/gtest.log" >&2; fail "$name: a screen or a control is outside the work area"; }
    grep -q '\[  PASSED  \] 1 test' "$scratch/$name/gtest.log" ||
        { cat "$scratch/$name/gtest.log" >&2; fail "$name: the test of the screens did not run"; }
    # A picture of every screen and of the desktop around it: the desktop's at the desktop's size,
    # and none of one colour alone (a capture that read nothing).
    shots=("$FIT_SHOTS/$name"/*.png)
    # Every screen's window (the 23 screens and the program's smaller windows), each with the
    # desktop around it.
    windows=0
    for shot in "${shots[@]}"; do
        [[ $shot == *-desktop.png ]] && continue
        windows=$((windows + 1))
        [ -f "${shot%.png}-desktop.png" ] || fail "$name: no desktop picture beside $shot"
    done
    [ "$windows" -ge 24 ] && [ "${#shots[@]}" -eq $((2 * windows)) ] ||
        fail "$name: ${#shots[@]} pictures of $windows windows in $FIT_SHOTS/$name"
    for shot in "${shots[@]}"; do
        colours=$(identify -format '%k' "$shot") || fail "$name: $shot is no picture"
        [ "$colours" -gt 1 ] || fail "$name: $shot is of one colour"
        [[ $shot != *-desktop.png ]] || [ "$(identify -format '%wx%h' "$shot")" = "$size" ] ||
            fail "$name: $shot is not of the desktop's size $size"
    done
    echo "$name ($dpi dpi): every screen inside the work area, pictures in $FIT_SHOTS/$name"
    set_dpi 96
    stop_wine_desktop
    stop_own "${pids[@]:first}"
    wait "${pids[@]:first}" 2>/dev/null || true
done
