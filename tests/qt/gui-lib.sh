# Shared by the real-window tests: a private X server with a window manager, and the steps a
# person takes on the screens, done with xdotool from outside the program.
# Needs: ERUDION (the program), SOURCE_DIR (the source tree, for the stage keywords).
set -euo pipefail
ERUDION=$(realpath "$ERUDION")

scratch=$(mktemp -d)
pids=()
fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$scratch"/*/erudion.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}
cleanup() {
    local p
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch XDG_RUNTIME_DIR=$scratch
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Xvfb on a free display, openbox on it, and a keyboard that can type Russian.
start_desktop() {
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
    [ -s "$scratch/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(head -1 "$scratch/display")
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
        fail "openbox did not start on $DISPLAY: $(cat "$scratch/openbox.log")"
    setxkbmap -layout us,ru
}

# Starts erudion in its own working directory ($1); its pid in $erudion_pid.
start_erudion() {
    mkdir -p "$1"
    (cd "$1" && exec "${@:2}" "$ERUDION") >"$1/erudion.log" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
}

# The viewable window of a screen ("Form6"), or nothing.
# (Each screen carries its name as its X11 window role.)
window_of() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^erudion$' 2>/dev/null || true); do
        if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$1\"$"; then
            echo "$w"
            return
        fi
    done
}

# Waits until the screen is showing and prints its window; fails after a few seconds.
wait_screen() {
    local w
    for _ in $(seq 200); do
        w=$(window_of "$1")
        [ -n "$w" ] && { echo "$w"; return; }
        sleep 0.05
    done
    fail "screen $1 never showed"
}

# Waits until the screen's window is no longer viewable.
wait_gone() {
    for _ in $(seq 200); do
        [ -z "$(window_of "$1")" ] && return
        sleep 0.05
    done
    fail "screen $1 is still showing"
}

# The screen shows as a normal window: mapped, not iconified, not hidden by the window manager.
check_normal() {
    local w=$1
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' || fail "window $w not viewable"
    xprop -id "$w" WM_STATE | grep -q 'window state: Normal' || fail "window $w not in normal state"
    ! xprop -id "$w" _NET_WM_STATE | grep -q HIDDEN || fail "window $w hidden by the window manager"
}

title_of() { xdotool getwindowname "$1"; }

# Waits for the next tick of a clock title bar and prints the new clock: what follows at once
# happens well inside that second.
next_tick() {
    local w=$1 before now
    before=$(title_of "$w")
    for _ in $(seq 300); do
        now=$(title_of "$w")
        [ "$now" != "$before" ] && { echo "$now"; return; }
        sleep 0.005
    done
    fail "the clock in the title bar of $w does not move"
}

is_clock() { [[ $1 =~ ^[0-9][0-9]:[0-5][0-9]:[0-5][0-9]$ ]]; }

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
type_text() { xdotool type --delay 25 --clearmodifiers -- "$1"; }
press() { xdotool key --clearmodifiers "$@"; }

# The keyword of stage k, from the stage table.
keyword() { "$KEYWORDS" "$1"; }

# Passes stages FROM..TO with the master answer, as an organiser stepping through would: on
# stage 2 the focus starts on "Выход", so the answer box is clicked first.
pass_stages_with_master() {
    local k w
    for k in $(seq "$1" "$2"); do
        w=$(wait_screen Form$((k + 2)))
        [ "$k" -eq 2 ] && click "$w" 481 625
        type_text "r4837v"
        click "$w" 785 624
        wait_gone Form$((k + 2))
    done
}

# From the title screen through registration (names, then Tab, then the school number; the
# class left empty) to stage 1.
register_and_start() {
    local title form2
    title=$(wait_screen Form1)
    click "$title" 291 545
    form2=$(wait_screen Form2)
    type_text "$1"
    press Tab
    type_text "$2"
    click "$form2" 162 124
}

# The results line as the file holds it: Windows-1251, CR LF.
expected_line() { printf '%s\r\n' "$1" | iconv -f UTF-8 -t CP1251; }

# Waits for the program to end and checks its exit status.
wait_exit() {
    for _ in $(seq 200); do
        kill -0 "$erudion_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$erudion_pid" 2>/dev/null && fail "erudion is still running"
    local status=0
    wait "$erudion_pid" || status=$?
    [ "$status" -eq 0 ] || fail "erudion exited with status $status"
}

# The message boxes showing now (windows titled with the program's name), one id a line.
message_boxes() { xdotool search --onlyvisible --name '^erudion$' 2>/dev/null || true; }

# Closes a message box with Enter on its OK button.
close_box() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    press Return
    for _ in $(seq 200); do
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.05
    done
    fail "the message box $1 did not close on Enter"
}

# The modal message: a window titled with the program's name. Waits for it and closes it with
# Enter on its OK button.
answer_message() {
    local box
    for _ in $(seq 200); do
        box=$(message_boxes | head -1)
        [ -n "$box" ] && break
        sleep 0.05
    done
    [ -n "$box" ] || fail "no message box showed"
    check_normal "$box"
    close_box "$box"
}
