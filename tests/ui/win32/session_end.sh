#!/usr/bin/env bash
# erudion.exe when the Windows session ends (log-off, shutdown: Wine's `wineboot --end-session`
# sends what Windows sends, WM_QUERYENDSESSION then WM_ENDSESSION): on stage 3 the run writes
# its one line with the stage and the time that stage was reached and "   досрочно", leaves no
# run files and ends; on the registration screen the same end writes nothing.
source "$(dirname "$0")/gui-lib-wine.sh"
source "$SOURCE_DIR/tests/store/journal/journal-lib.sh"
start_desktop

end_session() {
    wine wineboot --end-session >/dev/null 2>&1 || true
    wait_exit
}

start_erudion "$scratch/stage3"
register_and_start "Завершение сеанса" "27"
pass_stages_with_master 1 2
wait_screen Form5 >/dev/null
wait_journal_stage "$scratch/stage3" 3
time=$(journal_field "$scratch/stage3" time)
end_session
cmp <(expected_line "Завершение сеанса    27  Этап №3  Время:$time   досрочно") \
    "$scratch/stage3/res_27.txt" ||
    fail "results file differs: $(iconv -f CP1251 -t UTF-8 "$scratch/stage3/res_27.txt")"
[ -z "$(journals "$scratch/stage3")" ] || fail "run files left: $(ls -A "$scratch/stage3")"
echo "stage 3: one line at $time, no run files left"

start_erudion "$scratch/before"
title=$(wait_screen Form1)
click "$title" 291 545
wait_screen Form2 >/dev/null
type_text "Никто"
end_session
[ -z "$(ls -A "$scratch/before" | grep -v erudion.log || true)" ] ||
    fail "written before the start: $(ls -A "$scratch/before")"
echo "registration screen: nothing written"
