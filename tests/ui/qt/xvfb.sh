# A private X server for whatever needs real windows: the real-window tests, the start-up
# benchmark. Sourced; defines one function.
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
