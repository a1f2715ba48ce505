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
    stop_own "${pids[@]}"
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

# How long a window may take to show (or to go). A program's first window on a loaded machine
# may take many seconds: a process whose clock runs faster (faketime) sees every system font
# cache as out of date, so fontconfig reads every font file again and rewrites the caches before
# Qt can draw, and a new machine's first start has its font caches, Qt's plugins and Wine's
# prefix still to read from a cold disk. Waiting ends as soon as the window shows.
window_wait=60

# Xvfb on a free display, openbox on it (managing windows: xvfb.sh), and a keyboard that can type
# Russian.
start_desktop() {
    start_xvfb "$scratch/xvfb.log" || fail "no X server"
    start_openbox "$scratch/openbox.log" || fail "no window manager"
    setxkbmap -layout us,ru
}

# Makes ready a start of the program as an ordinary user, for whom a folder's permissions count
# (root may write anywhere): the scratch folder reachable, the results folder $folder and the
# user's own home $user_home made, a copy of the program the user may run at $scratch/erudion,
# and in the array as_user the prefix that runs a command as that user (user nobody when run by
# root; nothing otherwise). With "owned", the user owns the results folder.
prepare_user_start() {
    chmod 0755 "$scratch"
    folder=$scratch/results
    user_home=$scratch/user-home
    mkdir -p "$folder" "$user_home"
    install -m 0755 "$ERUDION" "$scratch/erudion"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown 65534:65534 "$user_home"
        [ "${1:-}" != owned ] || chown 65534:65534 "$folder"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    chmod 0700 "$user_home"
}

# Starts the copy of the program in $folder as that user (prepare_user_start), its output in
# $1; its pid in $erudion_pid.
start_as_user() {
    (cd "$folder" && exec "${as_user[@]}" env HOME="$user_home" XDG_RUNTIME_DIR="$user_home" \
        "$scratch/erudion") >"$1" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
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
    until_ok "$window_wait" showing "$1" || fail "screen $1 never showed within ${window_wait} s"
    echo "$found"
}

# Waits until the screen's window is no longer viewable.
wait_gone() { until_ok "$window_wait" not_showing "$1" || fail "screen $1 is still showing"; }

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

# The window is the active one: the keyboard's keys go to it.
active() { [[ $(xprop -root _NET_ACTIVE_WINDOW) == *"# $(printf '0x%x' "$1")" ]]; }

# The window is shown, active and on top of every other.
on_top() {
    normal "$1" && active "$1" &&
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

# The window carries the program's icon, the title bar's size (16 px) among its sizes. The first
# window gets it just after its first paint: it is waited for.
has_icon() {
    icon=$(xprop -id "$1" _NET_WM_ICON)
    [[ $icon == *"Icon (16 x 16)"* ]]
}
check_icon() {
    local icon
    until_ok 10 has_icon "$1" || fail "window $1 has no icon: ${icon:0:200}"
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

# Whether window $1 is the active one.
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Makes window $1 (another program's) the active one for $3 seconds, then window $2 again (the
# quiz's); in $away_ms how long, by this shell's clock, $2 was not active.
front_for() {
    local left
    xdotool windowactivate --sync "$1"
    until_ok 10 active_is "$1" || fail "window $1 did not become the active one"
    left=${EPOCHREALTIME/[.,]/}
    sleep "$3"
    xdotool windowactivate --sync "$2"
    until_ok 10 active_is "$2" || fail "window $2 did not become the active one again"
    away_ms=$(((${EPOCHREALTIME/[.,]/} - left) / 1000))
}

# Passes stages FROM..TO with the master answer, as an organiser stepping through would (the
# focus starts in the answer box on every stage).
pass_stages_with_master() {
    local k w
    for k in $(seq "$1" "$2"); do
        w=$(wait_screen Form$((k + 2)))
        # Shown is not yet active: keys typed before the window manager gives it the focus
        # would go nowhere.
        until_ok "$window_wait" active "$w" || fail "screen Form$((k + 2)) never became active"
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

# Waits (at most $1 seconds, and never less than $window_wait) for a message box other than
# those given, and prints its id.
new_box() {
    local limit=$(($1 > window_wait ? $1 : window_wait))
    shift
    until_ok "$limit" box_other_than "$@" || fail "no new message box showed"
    echo "$found"
}

# The text of message box $1 as its window holds it: the box copies its title, text and buttons
# to the clipboard on Ctrl+C, and the clipboard is read while the box is still open.
box_text() {
    local text
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    for _ in $(seq 1 "$((window_wait * 10))"); do
        xdotool key --window "$1" ctrl+c 2>/dev/null || true
        text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] &&
            { printf '%s\n' "$text"; return 0; }
        sleep 0.1
    done
    fail "message box $1 gave no text on Ctrl+C"
}

not_viewable() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Closes a message box with Enter on its OK button.
close_box() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    press Return
    until_ok "$window_wait" not_viewable "$1" || fail "the message box $1 did not close on Enter"
}

# The program's notice, a warning of its own during a run (not in answer to a click): a window
# titled with the program's name and with the role "Notice", shown beside the screens without
# taking the focus. Waits for it (at most $1 seconds, and never less than $window_wait) and prints
# its id.
wait_notice() {
    local limit=${1:-$window_wait}
    ((limit > window_wait)) || limit=$window_wait
    until_ok "$limit" showing Notice || fail "no notice showed within $limit s"
    echo "$found"
}

# Closes the notice with a click on its OK button, at its bottom right (it takes no keys).
close_notice() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    click "$1" $((WIDTH - 30)) $((HEIGHT - 20))
    until_ok "$window_wait" not_viewable "$1" || fail "the notice $1 did not close on its OK"
}

# The modal message: a window titled with the program's name. Waits for it (at most $1 seconds,
# and never less than $window_wait) and closes it with Enter on its OK button.
answer_message() {
    local box
    box=$(new_box "${1:-$window_wait}")
    check_normal "$box"
    close_box "$box"
}

# Called with each screen's window and name ("Form3") as the whole-run steps below meet it
# showing; the tests of a backend may check more of the window there.
screen_shown() { :; }

# «Пройти эрудион» pressed on the registration screen ($1) with the school number $2 in its box,
# one no results file can be named by: a message shows, the registration screen stays, and
# nothing is written in the program's working directory ($3) but its log. Then the number is
# erased from its box, which keeps the focus.
refused_start() {
    local form2=$1 bad=$2 dir=$3 i
    click "$form2" 162 124  # "Пройти эрудион"
    answer_message
    showing Form2 || fail "the start with the school number '$bad' left the registration screen"
    not_showing Form3 || fail "the start with the school number '$bad' began the run"
    [ -z "$(ls -A "$dir" | grep -vx erudion.log)" ] ||
        fail "the refused start wrote: $(ls -A "$dir" | tr '\n' ' ')"
    click "$form2" 188 83  # the school number's box
    press End
    for ((i = 0; i < ${#bad}; i++)); do press BackSpace; done
}

# Title -> registration; names, school and class typed; -> stage 1. Prints nothing.
# With BAD and DIR after them: the school number BAD is typed first, and the start it is refused
# (refused_start, in the working directory DIR) before the right one is typed.
#   register NAMES CLASS SCHOOL [BAD DIR]
register() {
    local names=$1 class=$2 school=$3 bad=${4:-} dir=${5:-} title form2
    title=$(wait_screen Form1)
    check_normal "$title"
    [ "$(title_of "$title")" = "Эрудион 2012" ] || fail "title screen caption"
    screen_shown "$title" Form1
    click "$title" 291 545  # "Регистрация"
    form2=$(wait_screen Form2)
    wait_gone Form1
    check_normal "$form2"
    [ "$(title_of "$form2")" = "Регистрация участника (команды)" ] || fail "registration caption"
    screen_shown "$form2" Form2
    type_text "$names"       # the names box has the focus
    press Tab
    type_text "${bad:-$school}"  # Tab goes to the school number before the class
    press Tab
    type_text "$class"
    if [ -n "$bad" ]; then
        refused_start "$form2" "$bad" "$dir"
        type_text "$school"
    fi
    click "$form2" 162 124   # "Пройти эрудион"
    wait_gone Form2
}

# The clock text one second on ("00:00:59" -> "00:01:00").
clock_after() {
    local s
    s=$((10#${1:0:2} * 3600 + 10#${1:3:2} * 60 + 10#${1:6:2} + 1))
    printf '%02d:%02d:%02d' $((s / 3600)) $((s / 60 % 60)) $((s % 60))
}

# Compares a results file with the line for a click made just after the clock showed TIME: the
# line carries TIME, or, where the machine was slow enough to deliver the click after the next
# tick, the second after it.
#   same_line_at FILE TIME PREFIX SUFFIX
same_line_at() {
    local file=$1 time=$2 prefix=$3 suffix=$4
    cmp -s <(expected_line "$prefix$time$suffix") "$file" ||
        cmp <(expected_line "$prefix$(clock_after "$time")$suffix") "$file"
}

# The run's one record in the protocol file $1 beside its results file $2: the fields the run
# decides as the run went (who, stage, time and note as in the line, every stage's clock up to the
# line's time, the master answer's stages $3, the wrong answers per stage $4, no time away, no
# continuation, no extra time), and those of the PC and the moment in their forms.
check_protocol_record() {
    python3 - "$1" "$2" "$3" "$4" <<'PY' || fail "the protocol record of $2 is not as the run was"
import csv, io, re, sys
protocol, results, master, wrong = sys.argv[1:5]
rows = list(csv.reader(io.StringIO(open(protocol, "rb").read().decode("cp1251"), newline=""),
                       delimiter=";"))
line = open(results, "rb").read().decode("cp1251")
assert line.endswith("\r\n") and line.count("\r\n") == 1, "one results line"
m = re.fullmatch(r"(.*?)  (\S*)  (\S*)  Этап №(.*?)  Время:(\d\d:\d\d:\d\d)   (.*)\r\n", line)
assert m, line
names, cls, school, stage, time, note = m.groups()
heading = ["run", "pc", "names", "class", "school", "set", "started", "ended", "stage", "time",
           "note"] + ["t%02d" % k for k in range(1, 21)] + ["master", "wrong", "away", "away_s",
                                                          "resumed", "extra"]
assert rows[0] == heading, rows[0]
assert len(rows) == 2, "one record: %d rows" % (len(rows) - 1)
r = dict(zip(heading, rows[1]))
def check(what, ok):
    if not ok:
        sys.exit("%s: %r" % (what, r))
check("run id", re.fullmatch(r"[0-9a-f]{16}", r["run"]))
check("pc", r["pc"] and "/" not in r["pc"])
check("who", (r["names"], r["class"], r["school"]) == (names, cls, school))
check("set", r["set"] == "")
moment = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
check("started and ended", re.fullmatch(moment, r["started"]) and re.fullmatch(moment, r["ended"])
      and r["started"] <= r["ended"])
check("stage, time, note", (r["stage"], r["time"], r["note"]) == (stage, time, note))
clocks = [r["t%02d" % k] for k in range(1, 21)]
check("every stage's clock", all(re.fullmatch(r"\d\d:\d\d:\d\d", c) for c in clocks)
      and clocks == sorted(clocks) and clocks[-1] == time)
check("master", r["master"] == master)
check("wrong", r["wrong"] == wrong)
check("away, resumed, extra", (r["away"], r["away_s"], r["resumed"], r["extra"]) ==
      ("0", "0", "", "0"))
PY
}

# The whole quiz: register with Russian names, pass all 20 stages (a wrong keyword first on
# stage 3, Enter in the answer box that presses nothing on stage 5, "Далее" by keyboard there,
# the master answer on stage 7, Enter pressed as stage 2 appears, which presses nothing), reading the clock from
# the title bars, and leave from the final screen; the results file compared byte for byte, and the
# run's protocol record read.
whole_run() {
    local last="" k form w clock answer finished
    start_erudion "$scratch/run1"
    register "Петров Илья, Орлова Вера" "8" "27"
    for k in $(seq 20); do
        form=Form$((k + 2))
        w=$(wait_screen "$form")
        check_normal "$w"
        screen_shown "$w" "$form"
        [ -z "$(window_of Form1)" ] || fail "title screen showed again"
        clock=$(title_of "$w")
        is_clock "$clock" || fail "stage $k title bar shows '$clock', not the clock"
        [[ -z $last || ! $clock < $last ]] || fail "the clock went back from $last to $clock"
        last=$clock
        answer=$(keyword "$k")
        [ -n "$answer" ] || fail "no keyword for stage $k"
        case $k in
            2)  # the focus starts in the answer box: Enter there presses nothing (its tab
                # order starts at "Выход", which Enter would press)
                press Return
                sleep 0.7
                [ -n "$(window_of Form4)" ] || fail "Enter as stage 2 appeared left the quiz"
                type_text "$answer"
                click "$w" 785 624 ;;
            3)  # a wrong keyword changes nothing
                type_text "морозилка"
                click "$w" 785 624
                sleep 0.7
                [ -n "$(window_of Form5)" ] || fail "a wrong keyword left stage 3"
                [ -z "$(window_of Form6)" ] || fail "a wrong keyword opened stage 4"
                click "$w" 481 625  # the click on "Далее" took the focus: back into the box
                press ctrl+a
                type_text "$answer"
                click "$w" 785 624 ;;
            5)  # Enter in the answer box presses nothing; Tab then Enter presses "Далее"
                type_text "$answer"
                press Return
                sleep 0.7
                [ -n "$(window_of Form7)" ] || fail "Enter in the answer box left stage 5"
                press Tab Return ;;
            7)  # the master answer passes any stage
                type_text "r4837v"
                click "$w" 785 624 ;;
            20) # "Далее" just after a tick: the recorded time is that clock
                type_text "$answer"
                finished=$(next_tick "$w")
                click "$w" 785 624 ;;
            *)
                type_text "$answer"
                click "$w" 785 624 ;;
        esac
        wait_gone "$form"
    done
    w=$(wait_screen Form23)
    check_normal "$w"
    screen_shown "$w" Form23
    [ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption"
    sleep 1.2
    [ "$(title_of "$w")" = "Эрудион завершен!" ] || fail "final screen caption changed"
    click "$w" 785 24  # "Выход"
    wait_exit
    same_line_at "$scratch/run1/res_27.txt" "$finished" \
        "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:" "   досрочно" ||
        fail "run 1: results file differs"
    # Stage 7 passed with the master answer, one wrong keyword on stage 3.
    check_protocol_record "$scratch/run1/protocol_27.csv" "$scratch/run1/res_27.txt" 7 \
        "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
    echo "run 1: finished at $finished, results line and protocol record as expected"
}

# Register (the start refused first for a school number that cannot name a file), find Alt+F4
# ignored on stage 1, leave from stage 4 through "Выход" and its report; the results file
# compared byte for byte.
stage4_exit_run() {
    local k w left
    start_erudion "$scratch/run2"
    register "Сидорова Алёна" "11 Б" "5" "2/7" "$scratch/run2"
    w=$(wait_screen Form3)
    press alt+F4
    sleep 0.7
    [ -n "$(window_of Form3)" ] || fail "Alt+F4 closed stage 1"
    kill -0 "$erudion_pid" || fail "Alt+F4 ended the program"
    for k in 1 2 3; do
        w=$(wait_screen Form$((k + 2)))
        [ "$k" -eq 2 ] && click "$w" 481 625
        type_text "$(keyword "$k")"
        click "$w" 785 624
        wait_gone Form$((k + 2))
    done
    w=$(wait_screen Form6)
    check_normal "$w"
    left=$(next_tick "$w")
    click "$w" 785 24  # "Выход": stage 4 records the clock of the click, then reports
    answer_message
    wait_exit
    same_line_at "$scratch/run2/res_5.txt" "$left" "Сидорова Алёна  11 Б  5  Этап №4  Время:" \
        "   досрочно" || fail "run 2: results file differs"
    echo "run 2: left stage 4 at $left, results line as expected"
}

# ---- A riddle set of a teacher's own. Needs RIDDLE_SET (erudion-test-riddle-set) and
# SOURCE_DIR. The set's picture of stage k is the built-in picture of stage 21 - k: a JPEG that
# surely differs from the built-in one of that stage.
picture_file() { printf 'stage%02d.jpg' "$1"; }

# make_riddle_set FOLDER NAME: the set in FOLDER/riddles.
make_riddle_set() {
    local k
    "$RIDDLE_SET" make "$1/riddles" "$2" || fail "cannot make a riddle set"
    for k in $(seq 20); do
        cp "$SOURCE_DIR/assets/$(picture_file $((21 - k)))" "$1/riddles/$(picture_file "$k")"
    done
}

set_keyword() { "$RIDDLE_SET" keyword "$1"; }

# The share of the picture's pixels (in per mille) that differ by more than $picture_fuzz percent
# between JPEG $1, as ImageMagick decodes it, and the region of the screenshot $2 where the
# picture box (810 x 540 at 20,47 of the window) shows a picture of that size: centred, never
# enlarged. Qt decodes with libjpeg-turbo as ImageMagick does.
picture_fuzz=8
differing_per_mille() {
    local width height x y count
    read -r width height < <(identify -format '%w %h\n' "$1")
    x=$((20 + (810 - width) / 2))
    y=$((47 + (540 - height) / 2))
    convert "$2" -crop "${width}x$height+$x+$y" +repage "$scratch/region.png" ||
        fail "cannot cut the picture out of the screenshot"
    count=$(compare -metric AE -fuzz "$picture_fuzz%" "$1" "$scratch/region.png" null: 2>&1 || true)
    [[ $count =~ ^[0-9]+$ ]] || fail "cannot compare pictures: $count"
    echo $((count * 1000 / (width * height)))
}

# The stage screen's window $1 of stage $2 paints the set's picture $3 of that stage, and not
# the built-in one.
check_painted_picture() {
    local w=$1 k=$2 picture=$3 shot=$scratch/shot-$2.png own builtin
    sleep 0.5  # the first paint done
    import -silent -window "$w" "$shot" || fail "cannot take a screenshot of stage $k"
    own=$(differing_per_mille "$picture" "$shot")
    ((own <= 10)) || fail "stage $k: $own per mille of the set's picture painted otherwise"
    builtin=$(differing_per_mille "$SOURCE_DIR/assets/$(picture_file "$k")" "$shot")
    ((builtin >= 200)) || fail "stage $k: the built-in picture is painted ($builtin per mille differ)"
    echo "stage $k paints the set's picture ($own per mille differ; from the built-in one $builtin)"
}

# Waits for the program to end with status $1.
wait_exit_status() {
    until_ok 20 ended || fail "erudion is still running"
    local status=0
    wait "$erudion_pid" || status=$?
    [ "$status" -eq "$1" ] || fail "erudion exited with status $status, not $1"
}

# The quiz started in a folder with a set: the title screen's caption is as ever, stages 1 and 4
# paint the set's pictures, no stage passes by the built-in keyword (tried on stage 2), each
# passes by the set's keyword (the master answer on stage 6); the line is the usual one.
riddle_set_run() {
    local dir=$scratch/set-run k w form finished
    make_riddle_set "$dir" "Осенний тур"
    start_erudion "$dir"
    register "Петров Илья" "8" "27"
    for k in $(seq 20); do
        form=Form$((k + 2))
        w=$(wait_screen "$form")
        case $k in
            1 | 4) check_painted_picture "$w" "$k" "$dir/riddles/$(picture_file "$k")" ;;
        esac
        case $k in
            2)  type_text "$(keyword 2)"
                click "$w" 785 624
                sleep 0.7
                [ -n "$(window_of Form4)" ] || fail "the built-in keyword passed stage 2 of the set"
                click "$w" 481 625
                press ctrl+a
                type_text "$(set_keyword 2)"
                click "$w" 785 624 ;;
            6)  type_text "r4837v"
                click "$w" 785 624 ;;
            20) type_text "$(set_keyword 20)"
                finished=$(next_tick "$w")
                click "$w" 785 624 ;;
            *)  type_text "$(set_keyword "$k")"
                click "$w" 785 624 ;;
        esac
        wait_gone "$form"
    done
    w=$(wait_screen Form23)
    click "$w" 785 24  # "Выход"
    wait_exit
    same_line_at "$dir/res_27.txt" "$finished" \
        "Петров Илья  8  27  Этап №Эрудион завершен  Время:" "   досрочно" ||
        fail "the run on the set: results file differs"
    echo "a run on the set: finished at $finished, results line as expected"
}

# The quiz started with a set whose picture of stage 7 does not decode: one message, no screen,
# status 1, nothing written. Where the headers are left to the decoding, after the title screen
# (refused_after_title).
damaged_set_run() {
    local dir=$scratch/damaged-run
    make_riddle_set "$dir" "Осенний тур"
    printf '\xff\xd8\xff\xe0 this is no picture' >"$dir/riddles/stage07.jpg"
    if [ "$headers_before_title" = no ]; then
        refused_after_title "$dir" title "a set whose picture is none past its first bytes"
        return
    fi
    start_erudion "$dir"
    answer_message
    wait_exit_status 1
    [ -z "$(window_of Form1)" ] || fail "the title screen showed with a damaged set"
    [ "$(ls -A "$dir" | grep -vx erudion.log | tr '\n' ' ')" = "riddles " ] ||
        fail "the damaged set's start wrote: $(ls -A "$dir" | tr '\n' ' ')"
    echo "a damaged set: one message, status 1, nothing written"
}

# The hour's two messages answered («Ваше время истекло!», waited for at most $1 seconds, then the
# report), the program's end waited for, and the results file $2 read: its line is
# "$3<time>   Время истекло!", the time left in $recorded.
time_up_line() {
    local line
    answer_message "$1"
    answer_message
    wait_exit
    line=$(iconv -f CP1251 -t UTF-8 "$2")
    [[ $line =~ ^"$3"([0-9:]{8})"   Время истекло!"$'\r'$ ]] || fail "results line: $line"
    recorded=${BASH_REMATCH[1]}
}

# Extra time: Ctrl+Shift+F11 on the registration screen opens «Дополнительное время»; a wrong key
# leaves it open and gives nothing, the organiser's key gives the team 30 minutes. With the
# program's time running sixty times faster (faketime) the run passes 01:00:00 with no message,
# a stage is passed after it, and the hour's messages come before the clock shows 01:30:01. The
# line is the usual one, its time past the hour; the journal names the minutes.
extra_time_run() {
    local run=$scratch/extra-run title form2 extra w journal recorded

    start_erudion "$run" faketime -f "+0 x60"
    title=$(wait_screen Form1)
    click "$title" 291 545  # "Регистрация"
    form2=$(wait_screen Form2)
    type_text "Соколова Анна"
    press Tab
    type_text "14"
    press ctrl+shift+F11
    extra=$(wait_screen FormExtraTime)
    [ "$(title_of "$extra")" = "Дополнительное время" ] || fail "the window's caption"
    type_text "30"
    press Tab
    type_text "r4837"  # not the organiser's key
    press Return
    sleep 1
    showing FormExtraTime || fail "a wrong key closed the window"
    [ -z "$(message_boxes)" ] || fail "a wrong key showed a message"
    press ctrl+a  # the key box keeps the focus: its text replaced
    type_text "r4837v"
    press Return
    wait_gone FormExtraTime
    # (the window system's list of windows may be changing just then: looked at again for a moment)
    until_ok 5 showing Form2 || fail "the registration screen went with the window"
    click "$form2" 162 124  # "Пройти эрудион"
    pass_stages_with_master 1 2
    w=$(wait_screen Form5)
    journal=$(ls "$run"/.erudion-*.run)
    grep -qx 'extra=30' "$journal" || fail "the journal names no extra time: $(cat "$journal")"

    # Past the hour with no message.
    past_hour() { [[ ! $(title_of "$w") < "01:02:00" ]]; }
    until_ok 150 past_hour || fail "the clock never passed 01:02:00: $(title_of "$w")"
    [ -z "$(message_boxes)" ] || fail "a message showed before 01:02:00"
    kill -0 "$erudion_pid" || fail "the program ended at the hour"
    pass_stages_with_master 3 3
    w=$(wait_screen Form6)

    # The limit: the time-up message, then the report.
    time_up_line 150 "$run/res_14.txt" "Соколова Анна    14  Этап №4  Время:"
    [[ ! $recorded < "01:02:00" && $recorded < "01:30:00" ]] || fail "stage 4 reached at $recorded"
    [ "$(wc -l <"$run/res_14.txt")" -eq 1 ] || fail "$(wc -l <"$run/res_14.txt") lines written"
    echo "extra time: a wrong key refused, 30 minutes given, stage 4 reached at $recorded, the hour's messages at the limit"
}

# Damages the data of JPEG file $1 and leaves its header whole: its quantisation tables become
# comments (same length), so that reading the header finds nothing against it and decoding
# fails for want of the tables.
damage_picture_data() {
    python3 - "$1" <<'PY' || fail "cannot damage $1"
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at, renamed = 2, 0
while data[at] == 0xFF and data[at + 1] != 0xDA:  # the segments up to the first scan
    if data[at + 1] == 0xDB:
        data[at + 1] = 0xFE
        renamed += 1
    at += 2 + (data[at + 2] << 8 | data[at + 3])
assert renamed, "no quantisation table"
open(path, "wb").write(data)
PY
}

# Whether the quiz reads a set's pictures' headers before its title screen: libjpeg-turbo reads
# one alone; Wine's imaging component only by decoding the whole picture, so erudion.exe leaves
# them to the decoding after the title screen.
headers_before_title=yes

# The registration screen (its window in $found) or a message box showing.
registration_or_box() { [ -n "$(message_boxes)" ] || showing Form2; }

# The quiz started in $1, whose set's picture of stage 7 only its decoding refuses: the title
# screen shows (the pictures are decoded after it); then, with "press" as $2, «Пройти эрудион»
# pressed as soon as the registration screen shows; either way one message, also on stderr,
# status 1, and nothing written: no journal, no line. $3 says what the set is.
refused_after_title() {
    local dir=$1 title said how="no press"
    start_erudion "$dir"
    title=$(wait_screen Form1)
    if [ "$2" = press ]; then
        # The press is as quick as a script's; the program may still have found the picture
        # first (Windows looks as soon as the title screen has painted) and show its message.
        click "$title" 291 545  # "Регистрация"
        until_ok "$window_wait" registration_or_box || fail "neither Form2 nor a message showed"
        if [ -z "$(message_boxes)" ]; then
            click "$found" 162 124  # "Пройти эрудион"
            how="pressed at once"
        else
            how="the message before the press"
        fi
    fi
    answer_message
    wait_exit_status 1
    not_showing Form3 || fail "the run began on a set whose picture does not decode"
    [ "$(ls -A "$dir" | grep -vx erudion.log | tr '\n' ' ')" = "riddles " ] ||
        fail "the damaged set's start wrote: $(ls -A "$dir" | tr '\n' ' ')"
    said="erudion: Набор загадок в папке «riddles» не может быть использован. stage07.jpg: это не "
    said+="картинка JPEG, которую можно показать ("
    grep -qF "$said" "$dir/erudion.log" || fail "the message is not on stderr: $(cat "$dir/erudion.log")"
    echo "$3 ($how): the title screen, one message, status 1, nothing written"
}

# The quiz started with a set whose picture of stage 7 has a whole header and damaged data,
# refused after the title screen ($1: "title" or "press", as refused_after_title's $2).
damaged_data_set_run() {
    local dir=$scratch/damaged-data-run-$1
    make_riddle_set "$dir" "Осенний тур"
    damage_picture_data "$dir/riddles/stage07.jpg"
    refused_after_title "$dir" "$1" "a set whose picture's data is damaged"
}
