#!/usr/bin/env bash
# A spare PC takes a run over and is held (stopped) right after it has left its mark, before it
# has looked at the run's journal again, while the run's first PC acts: first its program,
# killed, is started again; then its program, alive but stopped, runs again and writes its
# journal. Either way the first PC leaves the journal to the spare and writes no line, the spare,
# once it goes on, continues the run and leaves with its one line, and neither says the run
# ended or went on where it did not.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
source "$(dirname "$0")/resume-lib.sh"
start_desktop
dir=$scratch/shared
held_spare=(unshare --uts sh -c "hostname spare-pc && LD_PRELOAD='$HOLD_AFTER_MARK' exec \"\$0\"")
first_host=$(hostname)
first_stem=".erudion-${first_host//-/_}-"

# A program held when the test ends is let go first, or it would never take the signal to end.
trap 'for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; done; cleanup' EXIT

stopped() { [[ $(ps -o stat= -p "$1") == T* ]]; }
# The spare, started under its own host name and held right after its mark; its pid in $spare.
start_held_spare() {
    start_erudion "$dir" "${held_spare[@]}"
    spare=$erudion_pid
    continue_with_key "$key"
    until_ok 20 stopped "$spare" || fail "the spare was not held after its mark"
    ls -A "$dir" | grep -q "^${first_stem}.*\.taken$" || fail "no mark: $(ls -A "$dir")"
    grep -q "^host=spare-pc$" "$dir"/"$first_stem"*.taken || fail "the mark is not the spare's"
}
# The first PC's journal is there, as the spare left it to find.
journal_kept() {
    ls -A "$dir" | grep -q "^${first_stem}.*\.run$" ||
        fail "$1 removed the journal the spare marked: $(ls -A "$dir" | tr '\n' ' ')"
}
# The first PC's program (pid $first), having said so, has ended with no line and left the
# journal ($1: what it was); the spare goes on: the run's stage screen $2, no message; it leaves
# there with the run's one line, $3.
first_ended_then_spare_leaves() {
    [ ! -e "$dir/res_27.txt" ] || fail "$1 wrote a line"
    journal_kept "$1"
    release_spare "$2"
    cmp <(expected_line "$3") "$dir/res_27.txt" || fail "$1: results file differs"
    no_run_files_but_marks "$dir"
}
release_spare() {
    kill -CONT "$spare"
    local w
    w=$(wait_pid_screen "$spare" "$1")
    for box in $(message_boxes); do
        ! xdotool getwindowpid "$box" | grep -qx "$spare" || fail "the spare showed a message"
    done
    erudion_pid=$spare
    click "$w" 785 24  # «Выход»
    answer_message
    wait_exit
}

# (1) The first PC's program killed on stage 3 and started again while the spare is held.
run_and_kill "$dir" "Команда 1" 2
age_journal "$dir"
start_held_spare
start_erudion "$dir"
first=$erudion_pid
box_of "$first" 20
title=$(wait_pid_screen "$first" Form1)
! pid_window "$first" FormResume || fail "the first PC's start offered the run"
click "$title" 571 545
wait_exit
first_ended_then_spare_leaves "the first PC's start" Form5 \
    "Команда 1    27  Этап №3  Время:$time   досрочно"
echo "first PC started again while the spare was held: one line, from the spare"

# (2) The first PC's program alive but stopped; it runs again while the spare is held.
rm -f "$dir"/res_27.txt "$dir"/.erudion-*
run_and_stop "$dir" "Команда 2"
age_journal "$dir"
start_held_spare
kill -CONT "$first"
notice_of "$first" 30  # within the first program's next journal update (10 s)
erudion_pid=$first
wait_exit
first_ended_then_spare_leaves "the first program" Form4 \
    "Команда 2    27  Этап №2  Время:$time   досрочно"
echo "first program ran again while the spare was held: one line, from the spare"
