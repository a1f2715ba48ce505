# A private X server for whatever needs real windows: the real-window tests, the start-up
# benchmark. Sourced; defines two functions, and brings stop_own (tests/support/own-processes.sh)
# for the caller's cleanup.
source "$(dirname "${BASH_SOURCE[0]}")/../../support/own-processes.sh"
#
# start_xvfb LOG: starts Xvfb on a display number nobody else uses (the server picks it), waits
# until the server accepts connections and exports DISPLAY. SCREEN: its size, 1280x1024 unless
# set. The server's pid is appended to the
# array `pids` (the caller stops it). Fails with a message, and the log, if it does not come up.
start_xvfb() {
    local log=$1 fd display=""
    # A pipe for the server to write its display number to, once it is ready for clients.
    exec {fd}<> <(:)
    # -noreset: when its last client leaves, the server would otherwise start afresh, and a
    # client connecting just then is turned away.
    Xvfb -displayfd "$fd" -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp -noreset >"$log" 2>&1 &
    pids+=($!)
    # Under load the server may take a while; its answer is awaited, not guessed at.
    read -r -t 60 display <&"$fd" || true
    exec {fd}<&-
    if [[ ! $display =~ ^[0-9]+$ ]]; then
        echo "Xvfb did not start: $(cat "$log")" >&2
        return 1
    fi
    export DISPLAY=:$display
}

# start_openbox LOG [ARGS...]: starts openbox (with ARGS) on $DISPLAY, its pid appended to `pids`,
# and waits until it manages windows. openbox names itself the window manager
# (_NET_SUPPORTING_WM_CHECK) as soon as it has taken the screen, before it loads its settings and
# its theme's fonts, and only then starts managing windows: one mapped in between can stay
# unmapped for good (a program's first window never shows). On a loaded machine, with the font
# caches out of date (a program run under faketime rewrites them), that takes seconds. The list
# of managed windows (_NET_CLIENT_LIST, empty at first) is published once it manages them. Fails
# with a message, and the log, if it is not ready within 60 seconds.
start_openbox() {
    local log=$1 _
    shift
    openbox --sm-disable "$@" >"$log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1200); do
        xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    echo "openbox did not start on $DISPLAY: $(cat "$log")" >&2
    return 1
}
