#!/usr/bin/env bash
# The quiz in a Wayland session, under weston (headless, with Xwayland where a case needs it),
# with Qt's Wayland platform installed. What reaches the compositor is read from its protocol
# dump (weston --debug, weston-debug proto):
#  1. Xwayland there and QT_QPA_PLATFORM=wayland set by the user: the quiz runs as a Wayland
#     client, as told, and no X11 window of it shows;
#  2. Wayland alone (no DISPLAY): the quiz runs as a Wayland client by itself;
#  3. a screen minimised on Wayland (the title screen, the registration screen, a stage, stage 4)
#     is shown afresh: a new toplevel follows each request to minimise (WaylandTest.cpp).
# Needs: ERUDION, QT_SCREENS (test_qt_screens).
source "$(dirname "$0")/gui-lib.sh"

socket=erudion-weston-$$
weston --backend=headless-backend.so --use-pixman --socket="$socket" --debug --xwayland \
    --width=1280 --height=1024 --idle-time=0 >"$scratch/weston.log" 2>&1 &
pids+=($!)
xwayland_listens() { x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
    "$scratch/weston.log") && [ -n "$x_display" ]; }
until_ok 60 xwayland_listens || fail "weston did not start: $(cat "$scratch/weston.log")"
export WAYLAND_DISPLAY=$socket
proto=$scratch/proto.log
stdbuf -oL weston-debug proto >"$proto" 2>&1 &
pids+=($!)
until_ok 10 test -s "$proto" || fail "no protocol dump from weston"

# The quiz's title screen reached the compositor: its toplevel got the title.
title_toplevels() { grep -c 'set_title("Эрудион 2012")' "$proto" || true; }
more_toplevels() { (($(title_toplevels) > $1)); }
# Starts the quiz with the environment given, waits for its title screen on Wayland, ends it.
check_on_wayland() {
    local before
    before=$(title_toplevels)
    start_erudion "$scratch/run-$1" env "${@:2}"
    until_ok "$window_wait" more_toplevels "$before" ||
        fail "case $1: the title screen never reached the compositor: $(cat "$scratch/run-$1/erudion.log")"
    # (Ended at once, perhaps before its main loop runs, which saves a run on SIGTERM.)
    kill -TERM "$erudion_pid"
    until_ok 20 ended || fail "case $1: the quiz did not end"
}

# 1. The user's choice, beside Xwayland.
check_on_wayland user-choice DISPLAY="$x_display" QT_QPA_PLATFORM=wayland
[ -z "$(DISPLAY=$x_display xdotool search --classname '^erudion$' 2>/dev/null)" ] ||
    fail "the quiz showed an X11 window though Wayland was chosen"
echo "QT_QPA_PLATFORM=wayland beside Xwayland: the quiz is a Wayland client"

# 2. Wayland alone.
check_on_wayland wayland-alone -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE
echo "Wayland alone: the quiz is a Wayland client"

# 3. Minimised screens, shown afresh.
offset=$(wc -l <"$proto")
(cd "$scratch" && env -u DISPLAY QT_QPA_PLATFORM=wayland "$QT_SCREENS" \
    --gtest_filter='WaylandScreens.*') >"$scratch/gtest.log" 2>&1 ||
    { cat "$scratch/gtest.log" >&2; fail "the minimised screens did not show again"; }
grep -q '\[  PASSED  \] 1 test' "$scratch/gtest.log" && ! grep -q SKIPPED "$scratch/gtest.log" ||
    { cat "$scratch/gtest.log" >&2; fail "the test of minimised screens did not run"; }
# Each request to minimise is followed by a new toplevel, before the next request.
requests=$(tail -n +"$((offset + 1))" "$proto" | awk '
    /set_minimized\(\)/ { if (pending) bad = 1; pending = 1; n++ }
    /get_toplevel\(/ { pending = 0 }
    END { print (bad || pending) ? "unanswered" : n }')
[ "$requests" = 4 ] || { tail -n +"$((offset + 1))" "$proto" | grep -E "set_minimized|get_toplevel|destroy" >&2; cat "$scratch/gtest.log" >&2; fail "minimise requests and new toplevels: $requests"; }
echo "a screen minimised on Wayland is shown afresh (4 kinds of screen)"
