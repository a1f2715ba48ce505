#!/usr/bin/env bash
# A PC that loses the share: its network cut at qemu's monitor (set_link off, then on), with
# the mount options of the bed's fstab line (soft, the client's default echo interval).
#   1. Mid-run, for 30 s: the run goes on (no call of the journal holds its clock up), the
#      journal on the server stands still meanwhile, then catches up with the run's latest
#      stage once the link is back; «Выход» leaves one line and one protocol record.
#   2. During «Выход», for 30 s: at its start (the mark, the journal's last write) and under
#      the results file's lock between the protocol record and the line; then at moments
#      spread over «Выход» (8 s cuts): each time one whole line and one record, the save
#      waiting for the link instead of failing.
#   3. Cut under the lock before the line, and the PC switched off while cut: nothing written;
#      the next start of the quiz on it writes the run's line («прервано»), once, and the start
#      after that nothing.
source "$(dirname "$0")/bed-lib.sh"
bed_start
pc=/build/${SHARE_PC#"$BUILD_DIR"/}
results=$SHARE_PATH/res_27.txt
protocol=$SHARE_PATH/protocol_27.csv
bed_guest a 0
bed_wait_ready a
note "guest a up, the share mounted"

expected=$bed/expected
: >"$expected"
: >"$bed/names"
journal_stage() {
    local j
    j=$(ls -A "$SHARE_PATH" | grep '^\.erudion-a-.*\.run$' | head -1)
    [ -n "$j" ] && sed -n 's/^stage=//p' "$SHARE_PATH/$j" 2>/dev/null
}
# The latest stage run ID on a has printed.
run_stage() { awk '$1 == "second" { s = $4 } END { print s }' "$bed/a/ctl/out/$1.out" 2>/dev/null; }
link() { monitor a "set_link net $1" || fail "qemu's monitor did not take set_link $1"; }
now_ms() { date +%s%3N; }
# The results file holds the expected lines, each once, and the protocol one record a run.
check_files() {
    cmp "$expected" "$results" ||
        fail "$1: the results file differs: $(iconv -f CP1251 -t UTF-8 "$results")"
    local names
    while IFS= read -r names; do
        [ "$(iconv -f CP1251 -t UTF-8 "$protocol" | grep -c ";$names;")" = 1 ] ||
            fail "$1: not one protocol record of $names: $(iconv -f CP1251 -t UTF-8 "$protocol")"
    done <"$bed/names"
    [ -z "$(ls -A "$SHARE_PATH" | grep '^\.erudion-' || true)" ] ||
        fail "$1: journal files left: $(ls -A "$SHARE_PATH")"
}
# The run's output ends with its one save and no failure of the journal.
check_left() {
    local out=$1 what=$2
    [[ "$out" =~ $'\n'saved\ ([0-9.]+)$'\n'left\ ([0-9.]+)$'\n'journal\ never\ failed$ ]] ||
        fail "$what: $out"
    saved_ms=${BASH_REMATCH[1]} left_ms=${BASH_REMATCH[2]}
    ! grep -q '^refused' <<<"$out" || fail "$what: a save was refused: $out"
}
# expect_line NAMES STAGE TIME [NOTE]: the run's line (left with «Выход» unless NOTE says).
expect_line() {
    "$SHARE_PC" line-of "$1" 8 27 "$2" "$3" "${4:-   досрочно}" >>"$expected"
    echo "$1" >>"$bed/names"
}

# --- 1. mid-run -----------------------------------------------------------------------------
names="Кузнецов Олег, Белова Анна"
on a run "$pc run '$names' 60 -"
for _ in $(seq 600); do
    [ "$(journal_stage)" = 3 ] && break
    sleep 0.1
done
[ "$(journal_stage)" = 3 ] || fail "the run's journal never reached stage 3"
link off
cut_at=$(now_ms)
sleep 1
stage_cut=$(journal_stage)
sleep 29
stage_before_on=$(journal_stage)
run_at_on=$(run_stage run)
link on
on_at=$(now_ms)
[ "$stage_cut" = "$stage_before_on" ] ||
    fail "the journal on the server changed while the link was cut: $stage_cut, $stage_before_on"
((run_at_on >= stage_cut + 9)) || fail "the run did not go on while cut: stage $run_at_on"
for _ in $(seq 1200); do
    s=$(journal_stage)
    [ -n "$s" ] && ((s >= run_at_on)) && break
    sleep 0.1
done
caught_ms=$(($(now_ms) - on_at))
[ -n "$s" ] && ((s >= run_at_on)) || fail "the journal did not catch up: stage $s, the run's $run_at_on"
out=$(wait_on a run 1800) || fail "the run: $out"
check_left "$out" "the run cut for 30 s"
slowest=$(awk '$1 == "second" && $5 > m { m = $5 } END { print m + 0 }' <<<"$out")
awk -v ms="$slowest" 'BEGIN { exit !(ms < 100) }' ||
    fail "a call of the journal held the run's clock up for $slowest ms"
expect_line "$names" 20 00:01:00
check_files "the run cut for 30 s"
note "cut 30 s at stage $stage_cut: the run went on to stage $run_at_on (slowest journal call" \
    "$slowest ms); the journal caught up $caught_ms ms after the link came back; one line"

# --- 2. during «Выход» ----------------------------------------------------------------------
# cut_during ID NAMES POINT SECONDS [DELAY_MS]: the run ID waits at POINT; the link is cut and
# the run let go (or, with DELAY_MS, let go first and cut DELAY_MS later), and the link is back
# SECONDS after the cut. Checks the run's one line; leaves the times in saved_ms and left_ms.
cut_during() {
    local id=$1 names=$2 point=$3 seconds=$4 delay=${5:-}
    rm -f "$bed/a/ctl/at-"*
    on a "$id" "$pc run '$names' 3 $point"
    for _ in $(seq 1200); do
        [ -e "$bed/a/ctl/at-$point" ] && break
        sleep 0.05
    done
    [ -e "$bed/a/ctl/at-$point" ] || fail "$id never reached $point: $(cat "$bed/a/ctl/out/$id.out")"
    if [ -n "$delay" ]; then
        touch "$bed/a/ctl/at-$point.go"
        sleep "$(awk -v ms="$delay" 'BEGIN { print ms / 1000 }')"
        link off
    else
        link off
        touch "$bed/a/ctl/at-$point.go"
    fi
    sleep "$seconds"
    link on
    local out
    out=$(wait_on a "$id" 1800) || fail "$id: $out"
    check_left "$out" "$id"
    expect_line "$names" 2 00:00:03
    check_files "$id"
}
cut_during leave "Соколов Пётр" leave 30
note "cut 30 s as «Выход» began: saved in $saved_ms ms, left after $left_ms ms; one line"
cut_during line "Морозова Дарья" line 30
note "cut 30 s under the lock before the line: saved in $saved_ms ms; one line"
# «Выход» takes some 0.8 s on qemu's emulator (the mark, the journal's last write, the record,
# the line, the journal removed): cuts spread over it.
for delay in 0 150 300 450 600 750; do
    cut_during "at$delay" "Волков Иван $delay" leave 8 "$delay"
    note "cut 8 s at $delay ms into «Выход»: left after $left_ms ms; one line"
done

# --- 3. switched off while cut --------------------------------------------------------------
rm -f "$bed/a/ctl/at-"*
names="Лебедев Максим"
on a off "$pc run '$names' 3 line"
for _ in $(seq 1200); do
    [ -e "$bed/a/ctl/at-line" ] && break
    sleep 0.05
done
[ -e "$bed/a/ctl/at-line" ] || fail "the run never reached its line"
link off
touch "$bed/a/ctl/at-line.go"
sleep 3
power_off a
cmp "$expected" "$results" || fail "a line was written with the link cut"
bed_guest a 0
bed_wait_ready a
out=$(run_on a start "$pc start") || fail "a's start: $out"
[[ "$out" =~ ^offers\ 0$'\n'recovered\ .*\.run\ outcome\ 0$'\n'recovered\ 1$ ]] ||
    fail "a's start after it was switched off: $out"
# A line the start writes is marked as one the PC, not the team, cut short.
expect_line "$names" 2 00:00:03 "   прервано"
check_files "the recovery"
out=$(run_on a start2 "$pc start") || fail "a's second start: $out"
[ "$out" = $'offers 0\nrecovered 0' ] || fail "a's second start: $out"
cmp "$expected" "$results" || fail "the second start wrote to the results file"
note "switched off while cut under the lock: the next start recovered its one line"
shut_down a
echo "a network cut on the share: the runs went on, each left one whole line"
