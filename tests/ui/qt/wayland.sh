#!/usr/bin/env bash
# The quiz in a Wayland session, under weston (headless, with Xwayland where a case needs it),
# with Qt's Wayland platform installed. What reaches the compositor is read from its protocol
# dump (weston --debug, weston-debug proto):
#  1. Xwayland there and QT_QPA_PLATFORM=wayland set by the user: the quiz runs as a Wayland
#     client, as told, and no X11 window of it shows;
#  2. Wayland alone (no DISPLAY): the quiz runs as a Wayland client by itself;
#  3. a screen minimised on Wayland (the title screen, the registration screen, a stage, stage 4)
#     is shown afresh: a new toplevel follows each request to minimise (WaylandTest.cpp);
#  4. with the argument "without-qt-wayland", that case alone: Wayland alone without Qt's Wayland
#     platform (hidden from the program in a mount namespace of its own): one line says what to
#     install or where to run it, and the program ends with status 1 before anything reaches the
#     compositor. Where no mount namespace can be made (a chroot), it is skipped (status 77).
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

if [ "${1:-}" = without-qt-wayland ]; then
    # 4. Wayland alone, and Qt without its Wayland platform: the platforms folder the program looks in
    # is replaced, for it alone, by a copy without the Wayland plugins.
    platforms=$(find /usr/lib -path '*/qt6/plugins/platforms' -type d | head -n 1)
    [ -n "$platforms" ] && ls "$platforms"/libqwayland-*.so >/dev/null 2>&1 ||
        fail "no Qt Wayland platform installed to hide: $platforms"
    bare=$scratch/platforms-without-wayland
    mkdir -p "$bare"
    find "$platforms" -maxdepth 1 -name '*.so' ! -name 'libqwayland-*' -exec cp {} "$bare" \;
    if [ "$(id -u)" -eq 0 ]; then hide=(unshare --mount --propagation private)
    else hide=(unshare --map-root-user --mount --propagation private); fi
    if ! "${hide[@]}" true 2>/dev/null; then
        echo "skipped: no mount namespace can be made here (${hide[*]}), to hide the platform in"
        exit 77
    fi
    before=$(title_toplevels)
    status=0
    (cd "$scratch" && "${hide[@]}" bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' _ \
        "$bare" "$platforms" timeout 30 env -u DISPLAY -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH "$ERUDION") \
        >"$scratch/no-plugin.out" 2>"$scratch/no-plugin.err" || status=$?
    expected="erudion: для Wayland без Xwayland нужна платформа Wayland для Qt (пакет qt6-wayland); запустите программу в сеансе X11 или установите qt6-wayland"
    [ "$status" -eq 1 ] || fail "without the Wayland platform the status is $status: $(cat "$scratch/no-plugin.err")"
    [ "$(cat "$scratch/no-plugin.err")" = "$expected" ] ||
        fail "without the Wayland platform standard error says: $(cat "$scratch/no-plugin.err")"
    [ ! -s "$scratch/no-plugin.out" ] || fail "standard output is not empty: $(cat "$scratch/no-plugin.out")"
    [ "$(title_toplevels)" = "$before" ] || fail "a window reached the compositor"
    ls "$platforms"/libqwayland-*.so >/dev/null || fail "the plugin was hidden outside the namespace"
    echo "Wayland alone without Qt's Wayland platform: one line says what to do, status 1"
    exit 0
fi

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

