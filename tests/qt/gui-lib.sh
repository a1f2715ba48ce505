# Shared by the real-window tests: a private X server with a window manager, and the steps a
# person takes on the screens, done with xdotool from outside the program.
# Needs: ERUDION (the program), KEYWORDS (erudion-test-keywords, for the stage keywords).
set -euo pipefail
ERUDION=$(realpath "$ERUDION")
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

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
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch XDG_RUNTIME_DIR=$scratch
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# until_ok SECONDS COMMAND...: runs the command until it succeeds, every $poll seconds, for at
# most SECONDS seconds of wall time; status 1 if it never did. The command runs in this shell, so
# it may leave its finding in a variable. Waiting ends as soon as the thing happens, so the
# limits are generous: other programs may be loading the machine.
poll=0.05
until_ok() {
    local end=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    shift
    until "$@"; do
        ((${EPOCHREALTIME/[.,]/} < end)) || return 1
        sleep "$poll"
    done
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Xvfb on a free display, openbox on it, and a keyboard that can type Russian.
start_desktop() {
    start_xvfb "$scratch/xvfb.log" || fail "no X server"
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    until_ok 60 wm_running || fail "openbox did not start on $DISPLAY: $(cat "$scratch/openbox.log")"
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

showing() { found=$(window_of "$1") && [ -n "$found" ]; }
not_showing() { ! showing "$1"; }

# Waits until the screen is showing and prints its window.
wait_screen() {
    until_ok 20 showing "$1" || fail "screen $1 never showed"
    echo "$found"
}

# Waits until the screen's window is no longer viewable.
wait_gone() { until_ok 20 not_showing "$1" || fail "screen $1 is still showing"; }

# The screen shows as a normal window: mapped, not iconified, not hidden by the window manager.
normal() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        xprop -id "$1" WM_STATE | grep -q 'window state: Normal' &&
        ! xprop -id "$1" _NET_WM_STATE | grep -q HIDDEN
}
check_normal() {
    normal "$1" || fail "window $1 is not a normal window: $(xwininfo -id "$1" | grep 'Map State')," \
        "$(xprop -id "$1" WM_STATE _NET_WM_STATE | tr '\n\t' '  ')"
}

# The window belongs to the (title) window $2: the window system knows it as the owner, and the
# taskbar gives it no entry of its own. $2 empty: the window is the main one, with its entry.
check_owner() {
    local w=$1 owner=$2 transient states
    transient=$(xprop -id "$w" WM_TRANSIENT_FOR)
    states=$(xprop -id "$w" _NET_WM_STATE)
    if [ -z "$owner" ]; then
        [[ $transient == *"not found"* ]] || fail "window $w is owned: $transient"
        [[ $states != *SKIP_TASKBAR* ]] || fail "window $w has no taskbar entry"
        return
    fi
    [[ $transient == *"window id # $(printf '0x%x' "$owner")" ]] ||
        fail "window $w is not owned by the title window $owner: $transient"
    [[ $states == *SKIP_TASKBAR* ]] || fail "window $w gets a taskbar entry of its own: $states"
}

# The outside of a window, frame and all, and where it would stand centred on the work area.
frame_place() {
    local w=$1 x y width height left right top bottom ax ay aw ah
    read -r x y width height < <(xwininfo -id "$w" | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^  Width/ {w = $NF} /^  Height/ {h = $NF} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    local fw=$((width + left + right)) fh=$((height + top + bottom))
    frame="$((x - left)),$((y - top)) ${fw}x$fh"
    centred="$((ax + (aw - fw) / 2)),$((ay + (ah - fh) / 2)) ${fw}x$fh"
    [ -n "$top" ] && [ "$frame" = "$centred" ]
}

# The window's frame is centred on the desktop's work area.
check_centred() {
    until_ok 10 frame_place "$1" || fail "window $1: frame at $frame, centred it would be $centred"
}

# The window is shown, active and on top of every other.
on_top() {
    normal "$1" &&
        [[ $(xprop -root _NET_ACTIVE_WINDOW) == *"# $(printf '0x%x' "$1")" ]] &&
        [[ $(xprop -root _NET_CLIENT_LIST_STACKING) == *"$(printf '0x%x' "$1")" ]]
}

# Minimises the window as its title-bar button would and checks that it comes back by itself,
# restored, raised and active. $2 (optional): the window expected on top then (a message box the
# window owns). The window manager's record of the window's state is watched: it may be back to
# "Normal" before it can be read as "Iconic", but it has changed. (The watcher is known to listen
# once it has seen a property of our own change.)
ping_seen() {
    xprop -id "$1" -f _TEST_PING 8s -set _TEST_PING listening
    grep -q listening "$2"
}
state_changed() { (($(grep -c 'window state' "$1") > 1)); }
check_comes_back() {
    local w=$1 top=${2:-$1} spy=$scratch/wm_state.$1
    xprop -id "$w" -f _TEST_PING 8s -set _TEST_PING starting  # the watcher needs the name
    stdbuf -oL xprop -spy -id "$w" WM_STATE _TEST_PING >"$spy" 2>&1 &
    local spy_pid=$!
    until_ok 10 ping_seen "$w" "$spy" || fail "cannot watch window $w"
    xdotool windowminimize "$w"
    until_ok 10 state_changed "$spy" || fail "window $w was never minimised"
    until_ok 10 on_top "$top" || fail "window $w did not come back: $(tr '\n\t' '  ' <"$spy")"
    kill "$spy_pid" 2>/dev/null || true
}

title_of() { xdotool getwindowname "$1"; }

# Waits for the next tick of a clock title bar and prints the new clock: what follows at once
# happens well inside that second.
title_changed() { now=$(title_of "$1") && [ "$now" != "$2" ]; }
next_tick() {
    local before
    before=$(title_of "$1")
    poll=0.005 until_ok 3 title_changed "$1" "$before" ||
        fail "the clock in the title bar of $1 does not move"
    echo "$now"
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
ended() { ! kill -0 "$erudion_pid" 2>/dev/null; }
wait_exit() {
    until_ok 20 ended || fail "erudion is still running"
    local status=0
    wait "$erudion_pid" || status=$?
    [ "$status" -eq 0 ] || fail "erudion exited with status $status"
}

# The message boxes showing now (windows titled with the program's name), one id a line.
message_boxes() { xdotool search --onlyvisible --name '^erudion$' 2>/dev/null || true; }

# A message box other than those given; its id in $found.
box_other_than() {
    local box
    for box in $(message_boxes); do
        [[ " $* " == *" $box "* ]] || { found=$box; return 0; }
    done
    return 1
}

# Waits (at most $1 seconds) for a message box other than those given, and prints its id.
new_box() {
    local limit=$1
    shift
    until_ok "$limit" box_other_than "$@" || fail "no new message box showed"
    echo "$found"
}

not_viewable() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Closes a message box with Enter on its OK button.
close_box() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    press Return
    until_ok 20 not_viewable "$1" || fail "the message box $1 did not close on Enter"
}

# The modal message: a window titled with the program's name. Waits for it (at most $1 seconds,
# default 20) and closes it with Enter on its OK button.
answer_message() {
    local box
    box=$(new_box "${1:-20}")
    check_normal "$box"
    close_box "$box"
}
