# A GNOME-like Wayland session for the real-window tests: mutter as the Wayland compositor,
# headless, on a session bus of its own, with Xwayland for X11 programs. Sourced after
# gui-lib.sh; defines start_mutter.
#
# start_mutter: starts the session and exports what a program started in it sees: DISPLAY and
# XAUTHORITY (Xwayland, which mutter starts when a program first connects) and WAYLAND_DISPLAY.
# mutter runs as long as the program it starts, a shell that only waits; both are stopped with
# the test's other processes. Works as root, with no display of its own.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_mutter() {
    local env_file=$scratch/mutter.env socket=erudion-test-$$
    rm -f "$env_file"
    dbus-run-session -- mutter --wayland --headless --virtual-monitor 1280x1024 \
        --wayland-display="$socket" -- \
        sh -c 'echo "MUTTER_PIDS=$PPID $$" >"$0.part" && env >>"$0.part" && mv "$0.part" "$0" &&
               exec sleep infinity' "$env_file" \
        >"$scratch/mutter.log" 2>&1 &
    pids+=($!)
    until_ok 60 test -s "$env_file" || fail "mutter did not start: $(cat "$scratch/mutter.log")"
    # mutter itself and the shell it started: stopping mutter stops Xwayland and the bus too.
    pids+=($(sed -n 's/^MUTTER_PIDS=//p' "$env_file"))
    # As a GNOME session on Wayland says, which by itself would lead Qt to its Wayland platform.
    export XDG_SESSION_TYPE=wayland
    export DISPLAY WAYLAND_DISPLAY XAUTHORITY
    DISPLAY=$(sed -n 's/^DISPLAY=//p' "$env_file")
    WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$env_file")
    XAUTHORITY=$(sed -n 's/^XAUTHORITY=//p' "$env_file")
    [ -n "$DISPLAY" ] && [ "$WAYLAND_DISPLAY" = "$socket" ] ||
        fail "mutter's session has no Xwayland: $(cat "$env_file")"
    until_ok 60 wm_running || fail "mutter does not manage X11 windows on $DISPLAY"
}
