#!/usr/bin/env bash
# Runs killed with SIGKILL, then started again and killed again at random moments across the
# whole offer-and-continue path: with «Прерванный забег» open, just after the key and Enter, a
# moment after the continued run passed a stage. Every start after a kill offers the run again
# (never none), and when it is finally continued and left, or written, it has exactly one line
# (never two), with the stage the journal last held.
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
source "$(dirname "$0")/journal-lib.sh"
source "$(dirname "$0")/resume-lib.sh"
start_desktop
rounds=${KILL_ROUNDS:-5}
dir=$scratch/shared

kill_now() {
    kill -KILL "$erudion_pid"
    wait "$erudion_pid" 2>/dev/null || true
}
random_pause() { sleep "0.$((RANDOM % 10))$((RANDOM % 10))"; }
lines_of() { iconv -f CP1251 -t UTF-8 "$dir/res_27.txt" 2>/dev/null | grep -c "^$1  " || true; }

for ((i = 1; i <= rounds; i++)); do
    team="Команда $i"
    run_and_kill "$dir" "$team" $((RANDOM % 3))
    moments=""
    for ((k = 1 + RANDOM % 3; k > 0; k--)); do
        start_erudion "$dir"
        wait_screen FormResume >/dev/null  # offered again, however it was killed
        stage=$(journal_field "$dir" stage)
        case $((RANDOM % 3)) in
            0)  moments+=" open"
                random_pause ;;
            1)  moments+=" enter"
                continue_with_key "$key"
                sleep "0.$((RANDOM % 4))" ;;
            2)  moments+=" stage"
                continue_with_key "$key"
                pass_stages_with_master "$stage" "$stage"
                random_pause ;;
        esac
        kill_now
        [ "$(lines_of "$team")" -eq 0 ] || fail "round $i: a line written before the run ended"
    done
    start_erudion "$dir"
    wait_screen FormResume >/dev/null
    stage=$(journal_field "$dir" stage)
    time=$(journal_field "$dir" time)
    if ((RANDOM % 2)); then
        moments+=", written"
        offer=$(window_of FormResume)
        click "$offer" "${resume_second[@]}"
        answer_message
        title=$(wait_screen Form1)
        click "$title" 571 545
        note="   прервано"
    else
        moments+=", continued and left"
        continue_with_key "$key"
        w=$(wait_screen Form$((stage + 2)))
        click "$w" 785 24  # «Выход»
        answer_message
        note="   досрочно"
    fi
    wait_exit
    [ "$(lines_of "$team")" -eq 1 ] || fail "round $i: $(lines_of "$team") lines for one run"
    # «Выход» on stages 4 and 10 records the clock of that moment.
    [[ $stage == 4 || $stage == 10 ]] && [[ $note == *досрочно ]] && time='[0-9:]*'
    tail -c 200 "$dir/res_27.txt" | iconv -f CP1251 -t UTF-8 |
        grep -qx "$team    27  Этап №$stage  Время:$time$note"$'\r' ||
        fail "round $i: last line: $(tail -c 200 "$dir/res_27.txt" | iconv -f CP1251 -t UTF-8)"
    [ -z "$(ls -A "$dir" | grep '^\.erudion-' || true)" ] || fail "run files left: $(ls -A "$dir")"
    echo "round $i: killed at$moments: one line, stage $stage"
done
