#!/usr/bin/env bash
# Small and scaled desktops: at each size and scale of the table (a school laptop's 1366 x 768 at
# 100, 125 and 150 %, 1280 x 720, 1920 x 1080 at 150 %, and one with a taskbar taking the bottom
# of the desk) every screen's window, frame and all, stands inside the work area, centred, and
# every control inside its window (FitTest.cpp, on the real X server and window manager). The
# pictures of each screen and of the whole desktop are kept in $FIT_SHOTS/<case>/.
# Needs: QT_SCREENS (test_qt_screens), FIT_SHOTS (a folder for the pictures).
source "$(dirname "$0")/gui-lib.sh"

# A taskbar's room: openbox leaves margins of the desk out of the work area (_NET_WORKAREA).
cat >"$scratch/taskbar.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>48</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML

# name, screen, Qt's scale factor, openbox's settings (none: its own)
cases=(
    "1366x768-100 1366x768 1 -"
    "1366x768-125 1366x768 1.25 -"
    "1366x768-150 1366x768 1.5 -"
    "1280x720-100 1280x720 1 -"
    "1920x1080-150 1920x1080 1.5 -"
    "1280x720-taskbar 1280x720 1 $scratch/taskbar.xml"
)
for row in "${cases[@]}"; do
    read -r name size factor config <<<"$row"
    server_pids=()
    first=${#pids[@]}
    SCREEN=$size start_xvfb "$scratch/xvfb-$name.log" || fail "$name: no X server"
    if [ "$config" = - ]; then
        start_openbox "$scratch/openbox-$name.log" || fail "$name: no window manager"
    else
        start_openbox "$scratch/openbox-$name.log" --config-file "$config" ||
            fail "$name: no window manager"
    fi
    server_pids=("${pids[@]:first}")
    area=$(xprop -root _NET_WORKAREA | sed 's/.*= //')
    rm -rf "${FIT_SHOTS:?}/$name"
    (cd "$scratch" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$factor FIT_SHOTS="$FIT_SHOTS/$name" \
        "$QT_SCREENS" --gtest_filter='FittedScreens.*') >"$scratch/gtest-$name.log" 2>&1 ||
        { cat "$scratch/gtest-$name.log" >&2; fail "$name: a screen or a control is outside the work area ($area)"; }
    grep -q '\[  PASSED  \] 1 test' "$scratch/gtest-$name.log" &&
        ! grep -q SKIPPED "$scratch/gtest-$name.log" ||
        { cat "$scratch/gtest-$name.log" >&2; fail "$name: the test of the screens did not run"; }
    echo "$name (work area $area, scale $factor): every screen inside, pictures in $FIT_SHOTS/$name"
    stop_own "${server_pids[@]}"
    wait "${server_pids[@]}" 2>/dev/null || true
done
