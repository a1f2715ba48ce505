#!/usr/bin/env bash
# The quiz in real windows, ended from outside at stage 3: by each signal (SIGTERM, SIGHUP,
# SIGINT; SIGTERM also while the exit's report is open), and by the display going away with the
# desktop session. Each writes the run's one
# line with the stage and time of that moment and "   досрочно", removes its journal and ends;
# on the registration screen the same end writes nothing.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
start_desktop

for how in TERM HUP INT report session; do
    dir=$scratch/$how
    start_erudion "$dir"
    register_and_start "Команда $how" "27"
    pass_stages_with_master 1 2
    w=$(wait_screen Form5)
    wait_journal_stage "$dir" 3
    time=$(journal_field "$dir" time)
    sleep "0.$((RANDOM % 10))"
    if [ "$how" = session ]; then
        kill "${pids[0]}"  # Xvfb: the session's display is gone
        wait_status
    elif [ "$how" = report ]; then
        click "$w" 785 24  # "Выход": its report opens and waits
        for _ in $(seq 100); do [ -n "$(message_boxes)" ] && break; sleep 0.05; done
        [ -n "$(message_boxes)" ] || fail "no report on leaving"
        kill -TERM "$erudion_pid"
        wait_status
        [ "$status" -eq 0 ] || fail "TERM during the report: exit status $status"
    else
        kill -"$how" "$erudion_pid"
        wait_status
        [ "$status" -eq 0 ] || fail "SIG$how: exit status $status"
    fi
    cmp <(expected_line "Команда $how    27  Этап №3  Время:$time   досрочно") "$dir/res_27.txt" ||
        fail "$how: results file differs: $(iconv -f CP1251 -t UTF-8 "$dir/res_27.txt")"
    [ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "$how: run files left: $(ls -A "$dir")"
    echo "$how: one line, stage 3 at $time, exit status $status"
    [ "$how" = INT ] || continue
    # Before the start the same end writes nothing (the session case comes last: it ends the display).
    dir=$scratch/before
    start_erudion "$dir"
    title=$(wait_screen Form1)
    click "$title" 291 545
    wait_screen Form2 >/dev/null
    type_text "Никто"
    kill -TERM "$erudion_pid"
    wait_status; [ "$status" -eq 0 ] || fail "registration screen: bad exit status"
    [ -z "$(ls -A "$dir" | grep -v erudion.log || true)" ] || fail "written before the start: $(ls -A "$dir")"
    echo "registration screen: nothing written"
done
