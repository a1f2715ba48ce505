#!/usr/bin/env bash
# Exam mode under a real window manager (openbox), with a panel along the bottom of the screen.
# The backdrop covers the whole screen, the panel too, around the centred title and stage
# screens; Alt+Tab with another program open leaves the quiz active; a program that raises itself
# and asks to be active is covered again within a second; Ctrl+Shift+F12 asks for the organiser's
# key: a wrong one holds on, the right one lets the screen go and the journal notes it. A quiz in
# exam mode killed with SIGKILL leaves the keyboard free: another program then gets what is typed.
# Needs: XCLIENT (erudion-test-x-client).
source "$(dirname "$0")/gui-lib.sh"
start_desktop

backdrop=1f3a5f  # the backdrop's colour (QtBackend.cpp)
shot=$scratch/shot.png
# pixel X Y: the colour of the screen's pixel there, in the last screenshot, as rrggbb.
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: | tr 'A-F' 'a-f' | cut -c1-6; }
screenshot() { import -window root "$shot"; }
# The backdrop is seen at every point given ("X,Y ..."), and not at the centre of the screen.
backdrop_around() {
    local point
    screenshot
    for point in "$@"; do
        [ "$(pixel "${point%,*}" "${point#*,}")" = "$backdrop" ] || return 1
    done
    [ "$(pixel 640 512)" != "$backdrop" ]
}
check_backdrop() {
    until_ok 10 backdrop_around "$@" ||
        fail "the backdrop is not round the screen: at ${*}: $(for p in "$@"; do
            pixel "${p%,*}" "${p#*,}"; done | tr '\n' ' ')"
}
active_is() { [[ $(xprop -root _NET_ACTIVE_WINDOW) == *"# $(printf '0x%x' "$1")" ]]; }
# The program's window of role $1, managed or not (the backdrop is no screen).
role_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^erudion$' 2>/dev/null || true); do
        xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$1\"$" && { echo "$w"; return; }
    done
}
# typed_elsewhere NAME: a window of another program (xev), made active, gets the keys typed.
typed_elsewhere() {
    local log=$scratch/xev-$1.log keys
    xev -name "keys-$1" -geometry 200x100+50+50 -event keyboard >"$log" 2>&1 &
    pids+=($!)
    until_ok 10 sh -c "xdotool search --name '^keys-$1\$' >/dev/null" || fail "xev did not show"
    keys=$(xdotool search --name "^keys-$1\$" | head -1)
    xdotool windowactivate --sync "$keys" 2>/dev/null || xdotool windowfocus --sync "$keys"
    xdotool type --delay 50 "qz"
    until_ok 10 grep -q 'keysym 0x7a, z' "$log" ||
        fail "$1: typing did not reach another program: $(tail -5 "$log")"
    grep -q 'keysym 0x71, q' "$log" || fail "$1: the first key typed went elsewhere"
}
backdrop_showing() { [ -n "$(role_window Backdrop)" ]; }
backdrop_gone() { ! backdrop_showing; }

# A panel along the bottom edge: the window manager keeps it above ordinary windows.
"$XCLIENT" dock 0 994 1280 30 >"$scratch/dock.id" &
pids+=($!)
until_ok 10 test -s "$scratch/dock.id" || fail "the panel did not show"
# The screens are centred on the work area, which the panel's strip is not part of.
until_ok 10 sh -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1280, 994'" ||
    fail "the panel's strip is not kept from the work area: $(xprop -root _NET_WORKAREA)"

mkdir -p "$scratch/run"
(cd "$scratch/run" && exec "$ERUDION" --exam) >"$scratch/run/erudion.log" 2>&1 &
erudion_pid=$!
pids+=($erudion_pid)
title=$(wait_screen Form1)
until_ok "$window_wait" backdrop_showing || fail "no backdrop in exam mode"
check_centred "$title"
# The corners, the panel and the strip above it.
check_backdrop 0,0 1279,0 0,1023 1279,1023 640,1010 640,990

register_and_start "Зайцева Ольга" "3"
stage=$(wait_screen Form3)
check_centred "$stage"
check_backdrop 0,0 1279,1023 640,1010 100,512 1180,512
until_ok 10 active_is "$stage" || fail "stage 1 is not active"

# Alt+Tab, Alt+Esc, Ctrl+Esc and Super with another program open: the window manager never
# hears them, and stage 1 stays active with the focus in its answer box.
xmessage -geometry +40+40 "another program" &
other=$!
pids+=($other)
until_ok 10 sh -c "xdotool search --name '^xmessage$' >/dev/null" || fail "xmessage did not show"
until_ok 10 active_is "$stage" || fail "stage 1 lost the focus to a program just started"
for keys in alt+Tab alt+shift+Tab alt+Escape ctrl+Escape super super+d alt+F4; do
    press "$keys"
    sleep 0.5
    active_is "$stage" || fail "$keys made another window active: $(xprop -root _NET_ACTIVE_WINDOW)"
    normal "$stage" || fail "$keys took stage 1 down"
done
stop_own "$other"
# Typing still reaches the answer box: the keyword passes stage 1.
type_text "$(keyword 1)"
press Return
click "$stage" 785 624
wait_gone Form3
stage=$(wait_screen Form4)

# A program that raises itself and asks to be active five times a second is covered again.
"$XCLIENT" pushy >"$scratch/pushy.id" &
pushy=$!
pids+=($pushy)
until_ok 10 test -s "$scratch/pushy.id" || fail "the pushy window did not show"
sleep 1.5
for _ in 1 2 3; do
    sleep 0.4
    check_backdrop 150,150 0,0 640,1010
done
stop_own "$pushy"

# The way out: Ctrl+Shift+F12, a wrong key (nothing changes), then the right one.
press ctrl+shift+F12
exam=$(wait_screen FormExam)
type_text "r4837"
press Return
sleep 1
showing FormExam || fail "a wrong key closed the organiser's window"
backdrop_showing || fail "a wrong key let the screen go"
grep -q '^exam=1$' "$scratch"/run/.erudion-*.run || fail "the journal does not say exam mode"
grep -q '^exam-ended=' "$scratch"/run/.erudion-*.run && fail "exam mode ended by a wrong key"
xdotool key --clearmodifiers ctrl+a BackSpace
type_text "r4837v"
press Return
wait_gone FormExam
until_ok 10 backdrop_gone || fail "the right key did not let the screen go"
until_ok 10 grep -q '^exam-ended=00:' "$scratch"/run/.erudion-*.run ||
    fail "the journal does not note the end of exam mode: $(cat "$scratch"/run/.erudion-*.run)"
# Let go: what is typed reaches another program that is made active.
typed_elsewhere "released"
stop_own "$erudion_pid"
until_ok 20 ended || fail "the quiz did not end on SIGTERM"

# Killed in exam mode: the keyboard is free at once, and another program gets what is typed.
mkdir -p "$scratch/killed"
(cd "$scratch/killed" && exec "$ERUDION" --exam) >"$scratch/killed/erudion.log" 2>&1 &
erudion_pid=$!
pids+=($erudion_pid)
wait_screen Form1 >/dev/null
until_ok "$window_wait" backdrop_showing || fail "no backdrop in exam mode"
kill -9 "$erudion_pid"
until_ok 10 ended || fail "the quiz outlived SIGKILL"
typed_elsewhere "killed"
echo "exam mode: backdrop over the screen and the panel, switching keys held, a pushy window" \
    "covered, the organiser's key lets go, a kill leaves the keyboard free"
