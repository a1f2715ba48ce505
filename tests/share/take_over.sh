#!/usr/bin/env bash
# A run on PC a, whose clock is five minutes behind the server's, ended without its line: first
# its program killed (kill -9), then the whole PC switched off (its qemu killed). Each time, once
# its journal has gone unwritten for more than the stale time, PC b is offered the run, takes it
# over and leaves with its one line; a started again writes nothing more and offers nothing.
# The stale time is reached as the local take-over tests reach it: the journal's time is set
# back on the server, which stamps every file time on the share.
source "$(dirname "$0")/bed-lib.sh"
bed_start
pc=/build/${SHARE_PC#"$BUILD_DIR"/}
run=/build/${RUN_UNTIL_KILLED#"$BUILD_DIR"/}
results=$SHARE_PATH/res_27.txt
bed_guest a -300
bed_guest b 0
bed_wait_ready a
bed_wait_ready b

journals() { ls -A "$SHARE_PATH" | grep '^\.erudion-.*\.run$' || true; }
listing() { ls -A "$SHARE_PATH" | sed 's/-[0-9a-f]*\./-ID./' | tr '\n' ' '; }
# Starts the run on a and waits until its journal on the share holds stage $2.
run_on_a() {
    on a "$1" "$run - $2"
    local j
    for _ in $(seq 600); do
        j=$(journals)
        [ -n "$j" ] && grep -qx "stage=$2" "$SHARE_PATH/$j" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "a's journal never reached stage $2: $(listing)"
}
age_journal() { touch -d '-3 minutes' "$SHARE_PATH"/.erudion-a-*.run; }
# b takes the run over; the results file holds its one line.
take_over_on_b() {
    local out
    out=$(run_on b "$1" "$pc take-over") || fail "b: $out"
    [ "$out" = $'offers 1\noffered a stage '"$2"$': taken\nsaved' ] || fail "b's take-over: $out"
    cmp <("$SHARE_PC" line-of "Петров Илья, Орлова Вера" 8 27 "$2" 00:12:30 "   досрочно") "$results" ||
        fail "after the take-over the results file differs: $(iconv -f CP1251 -t UTF-8 "$results")"
}
# a started again: nothing offered, nothing recovered, nothing written; of the run only the
# take-over mark is left (the dead run's lock file goes at this start).
a_starts_again() {
    local before out
    before=$(sha256sum <"$results")
    out=$(run_on a "$1" "$pc start") || fail "a's start: $out"
    [ "$out" = $'offers 0\nrecovered 0' ] || fail "a's start after the take-over: $out"
    [ "$(sha256sum <"$results")" = "$before" ] || fail "a's start wrote to the results file"
    [ "$(listing)" = ".erudion-a-ID.taken res_27.txt " ] || fail "files left: $(listing)"
}

run_on_a killed 5
pid=$(awk 'NR == 1 { print $2 }' "$bed/a/ctl/out/killed.out")
run_on a kill "kill -9 $pid" >/dev/null || fail "could not kill a's run ($pid)"
wait_on a killed >/dev/null && fail "a's run ended by itself"
age_journal
take_over_on_b take1 5
a_starts_again start1
note "killed on a at stage 5: taken over on b, one line; a's next start wrote nothing"

# Cleared through the share, as an organiser would (not behind the server's back).
run_on b clear 'rm -f res_27.txt .erudion-*' >/dev/null || fail "b could not clear the folder"
run_on_a cut 7
power_off a
age_journal
take_over_on_b take2 7
bed_guest a -300
bed_wait_ready a
a_starts_again start2
note "a switched off at stage 7: taken over on b, one line; a switched on again wrote nothing"
shut_down a
shut_down b
echo "take-over on the share: one line a run, none from the PC that died"
