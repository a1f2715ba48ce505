# Steps on «Прерванный забег» for the real-window tests (after gui-lib.sh and journal-lib.sh).
# The window's controls, in its client pixels: the key box, «Продолжить», the second button.
resume_continue=(150 208)
resume_second=(310 208)
key=r4837v  # the master answer, the organiser's key

# Starts a run in folder $1 as team $2, passes stages 1..$3 and kills the program with SIGKILL
# once the journal holds stage $3 + 1. The journal's clock and recorded time in $clock, $time.
run_and_kill() {
    local dir=$1 team=$2 passed=$3
    start_erudion "$dir" "${@:4}"
    register_and_start "$team" "27"
    ((passed > 0)) && pass_stages_with_master 1 "$passed"
    wait_screen Form$((passed + 3)) >/dev/null
    wait_journal_stage "$dir" $((passed + 1))
    sleep 1.5
    kill -KILL "$erudion_pid"
    wait "$erudion_pid" 2>/dev/null || true
    clock=$(journal_field "$dir" clock)
    time=$(journal_field "$dir" time)
}

# Seconds of a clock text.
seconds_of() { echo $((10#${1:0:2} * 3600 + 10#${1:3:2} * 60 + 10#${1:6:2})); }

# The clock in window $1's title bar is $2 or at most two seconds on (it ticks from there).
check_clock_from() {
    local shown d
    shown=$(title_of "$1")
    is_clock "$shown" || fail "the title bar shows '$shown', not the clock"
    d=$(($(seconds_of "$shown") - $(seconds_of "$2")))
    ((d >= 0 && d <= 2)) || fail "the continued clock shows $shown, the journal had $2"
}

# The offer is showing over the title screen: types the key and presses Enter.
continue_with_key() {
    local offer
    offer=$(wait_screen FormResume)
    check_normal "$offer"
    [ "$(title_of "$offer")" = "Прерванный забег" ] || fail "offer caption: $(title_of "$offer")"
    showing Form1 || fail "the offer showed without the title screen"
    type_text "$1"
    press Return
}

# The viewable window of screen $2 of the program with pid $1 (two programs show the same
# screens), waited for; printed.
pid_window() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" --classname '^erudion$' 2>/dev/null || true); do
        if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$2\"$"; then
            found=$w
            return 0
        fi
    done
    return 1
}
wait_pid_screen() {
    until_ok 20 pid_window "$1" "$2" || fail "screen $2 of $1 never showed"
    echo "$found"
}

# Another PC's journal in folder $1 made to look unwritten for three minutes (its file's time set
# back, as the file server's clock would have it).
age_journal() { touch -d '3 minutes ago' "$1/$(journals "$1")"; }

# Nothing of any run is left in folder $1 but the take-over marks.
no_run_files_but_marks() {
    [ -z "$(ls -A "$1" | grep '^\.erudion-' | grep -v '\.taken$' || true)" ] ||
        fail "run files left: $(ls -A "$1" | tr '\n' ' ')"
}

# Starts a run in folder $1 as team $2, passes stage 1 and stops the program (SIGSTOP: a frozen
# share) once its journal holds stage 2; its pid in $first, the journal's recorded time in $time.
run_and_stop() {
    start_erudion "$1"
    first=$erudion_pid
    register_and_start "$2" "27"
    pass_stages_with_master 1 1
    wait_journal_stage "$1" 2
    kill -STOP "$first"
    time=$(journal_field "$1" time)
}

# A message box of the program with pid $1 shows within $2 seconds; it is closed.
box_of() {
    local box
    box=$(new_box "$2")
    [ "$(title_of "$box")" = erudion ] || fail "not a message: $(title_of "$box")"
    xdotool getwindowpid "$box" | grep -qx "$1" || fail "the message is not the program $1's"
    close_box "$box"
}

# The notice of the program with pid $1 (what it says of itself during a run, taking no keys)
# shows within $2 seconds; it is closed with a click on its OK.
notice_of() {
    local box
    box=$(wait_notice "$2")
    [ "$(title_of "$box")" = erudion ] || fail "not the program's notice: $(title_of "$box")"
    xdotool getwindowpid "$box" | grep -qx "$1" || fail "the notice is not the program $1's"
    close_notice "$box"
}
