#!/usr/bin/env bash
# Runs killed with SIGKILL at random moments, each followed by a start in the same folder:
# the new start offers the killed run («Прерванный забег»), «Записать результат» gives it exactly
# one line, with its last journaled stage and "   прервано", and the start reports it, a live run's journal is never taken by another start, and the file never
# holds two lines of one run nor a torn line.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
source "$(dirname "$0")/resume-lib.sh"
start_desktop

# The killed run offered; «Записать результат»; the message saying it was written.
write_offered() {
    local offer
    offer=$(wait_screen FormResume)
    click "$offer" "${resume_second[@]}"
    answer_message
}
rounds=${KILL_ROUNDS:-6}
dir=$scratch/shared
expected=()

for ((i = 1; i <= rounds; i++)); do
    start_erudion "$dir"
    ((i > 1)) && write_offered  # the previous round's run
    register_and_start "Команда $i" "27"
    wait_screen Form3 >/dev/null
    wait_journal_stage "$dir" 1
    passed=$((RANDOM % 4))
    ((passed > 0)) && pass_stages_with_master 1 "$passed"
    # Anywhere from at once (the last answer's journal may still be on its way) to a second on.
    sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
    kill -KILL "$erudion_pid"
    wait "$erudion_pid" 2>/dev/null || true
    stage=$(journal_field "$dir" stage)
    time=$(journal_field "$dir" time)
    [[ $stage == "$passed" || $stage == $((passed + 1)) ]] ||
        fail "round $i: passed $passed stages, journal says stage $stage"
    expected+=("Команда $i    27  Этап №$stage  Время:$time   прервано")
    echo "round $i: killed on stage $((passed + 1)), journaled stage $stage at $time"
done

# The last killed run is recovered by a start that then becomes a live run ...
start_erudion "$dir"
write_offered
register_and_start "Живая команда" "27"
pass_stages_with_master 1 1
wait_journal_stage "$dir" 2
live=$erudion_pid
live_time=$(journal_field "$dir" time)
# ... and a start beside it finds nothing to recover: no message, its journal untouched.
start_erudion "$dir"
title=$(wait_screen Form1)
sleep 1.5
[ -z "$(message_boxes)" ] || fail "a start beside a live run showed a message"
[ "$(journal_field "$dir" stage)" = 2 ] || fail "the live run's journal changed"
click "$title" 571 545  # "Выход" on the title screen: nothing written
wait_status; [ "$status" -eq 0 ] || fail "title exit status"
erudion_pid=$live
kill -TERM "$live"
wait_status; [ "$status" -eq 0 ] || fail "live run: exit status"
expected+=("Живая команда    27  Этап №2  Время:$live_time   досрочно")

cmp <(printf '%s\r\n' "${expected[@]}" | iconv -f UTF-8 -t CP1251) "$dir/res_27.txt" ||
    fail "results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt" | cat -A)"
[ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
echo "$rounds killed runs: one line each; the live run: its own line"
