#!/usr/bin/env bash
# The take-over through the quiz's own screens (erudion-share-quiz: the whole program on the
# headless backend, in the guest, on the share). On PC a, its clock five minutes behind the
# server's, a team plays to stage 5 and the program is killed (kill -9); then, in a second round,
# to stage 7 and the whole PC is switched off (its qemu killed). Each time PC b's start offers
# nothing while the journal is fresh; once it has gone unwritten for more than the stale time,
# b's start shows «Прерванный забег» with a's run, the organiser's key typed there continues it on
# its stage with its clock, and the team plays on to the end (first round) or leaves with
# «Выход» (second): one line, and the run's one protocol record, with a's stage times and b's.
# a started again offers nothing and writes nothing more. The stale time is reached as in
# take_over.sh: the journal's time set back on the server, which stamps every file time.
source "$(dirname "$0")/bed-lib.sh"
# The screens' answer check folds letter case with ICU: a root of its own with it.
guest_packages+=(libicu72)
bed_start
pc=/build/${SHARE_PC#"$BUILD_DIR"/}
quiz=/build/${SHARE_QUIZ#"$BUILD_DIR"/}
results=$SHARE_PATH/res_27.txt
protocol=$SHARE_PATH/protocol_27.csv
key=r4837v  # the organiser's key: the master answer
bed_guest a -300
bed_guest b 0
bed_wait_ready a
bed_wait_ready b

listing() { ls -A "$SHARE_PATH" | sed 's/-[0-9a-f]*\./-ID./' | tr '\n' ' '; }
journal() { ls -A "$SHARE_PATH" | grep '^\.erudion-a-.*\.run$' || true; }
field() { sed -n "s/^$1=//p" "$SHARE_PATH/$(journal)"; }

# a plays to stage $2; the journal on the share then holds that stage, written by a clock
# minutes behind the server's.
play_on_a() {
    on a "$1" "$quiz play $2"
    local o="$bed/a/ctl/out/$1.out"
    for _ in $(seq 3000); do
        [ -s "$o" ] && break
        sleep 0.1
    done
    [ -s "$o" ] || fail "a's quiz did not reach stage $2: $(cat "$o" 2>/dev/null)"
    [ "$(field stage)" = "$2" ] || fail "a's journal on the share: $(listing)"
    local behind=$(($(date +%s) - $(date -d "$(field updated)" +%s)))
    ((behind > 240)) || fail "a's journal was written ${behind} s behind the server's clock, not minutes"
}
age_journal() { touch -d '-3 minutes' "$SHARE_PATH"/.erudion-a-*.run; }
# A start of the quiz on $1 that shows the title screen alone, and leaves by its «Выход».
title_alone_on() {
    local out
    out=$(run_on "$1" "$2" "$quiz start") || fail "$1's start: $out"
    [ "$out" = $'showing Form1\nended' ] || fail "$1's start: $out"
}
# b's start offers a's run at stage $2 (clock and recorded time $3); the key continues it on
# that stage's screen ($4) with that clock; the team passes stages on to $6 and leaves; the rest
# of what b's screens said is $5.
continue_on_b() {
    local out expected
    on b "$1" "$quiz continue $key $6"
    out=$(wait_on b "$1" 3000) || fail "b: $out"
    expected="showing Form1 FormResume
Прерванный забег
Участники: Петров Илья, Орлова Вера
Класс: 8,  школа № 27
Этап №$2,  записанное время $3
Часы при последней записи: $3
Компьютер: a
showing $4
clock $3
$5"
    [ "$out" = "$expected" ] || fail "b's screens: $out"
}
# The results file holds the one line of the run that reached stage $1 at $2; the protocol its
# one record, under a's run, played on a and then b, continued at $3, with stage times $4.
one_line() {
    cmp <("$SHARE_PC" line-of "Петров Илья, Орлова Вера" 8 27 "$1" "$2" "   досрочно") "$results" ||
        fail "the results file differs: $(iconv -f CP1251 -t UTF-8 "$results")"
    local run records
    run=$(ls -A "$SHARE_PATH" | sed -n 's/^\.erudion-a-\([0-9a-f]*\)\.taken$/\1/p')
    records=$(iconv -f CP1251 -t UTF-8 "$protocol" | tail -n +2 |
        awk -F';' -v OFS=';' '{ $7 = "STARTED"; $8 = "ENDED" } 1')
    local note=досрочно
    [ "$records" = "$run;a/b;Петров Илья, Орлова Вера;8;27;;STARTED;ENDED;$1;$2;$note;$4;;0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0;0;0;$3@b;0"$'\r' ] ||
        fail "the protocol's records: $records"
}
# a started again: nothing offered, nothing written; of the run only the take-over mark is left.
a_starts_again() {
    local before
    before=$(cat "$results" "$protocol" | sha256sum)
    title_alone_on a "$1"
    [ "$(cat "$results" "$protocol" | sha256sum)" = "$before" ] || fail "a's start wrote"
    [ "$(listing)" = ".erudion-a-ID.taken protocol_27.csv res_27.txt " ] || fail "files left: $(listing)"
}
times() { # the stage times of stages 1..$1, 61 s each, then the rest of the 20 cells empty
    local k cells=
    for k in $(seq 20); do
        ((k > 1)) && cells+=";"
        ((k <= $1)) && cells+=$(printf '00:%02d:%02d' $((k * 61 / 60)) $((k * 61 % 60)))
    done
    echo "$cells"
}

play_on_a play1 5
pid=$(awk 'NR == 1 { print $2 }' "$bed/a/ctl/out/play1.out")
run_on a kill "kill -9 $pid" >/dev/null || fail "could not kill a's quiz ($pid)"
wait_on a play1 >/dev/null && fail "a's quiz ended by itself"
title_alone_on b fresh  # a's journal is fresh: not offered
[ "$(listing)" = ".erudion-a-ID.lock .erudion-a-ID.run " ] || fail "b's start touched: $(listing)"
age_journal
continue_on_b take1 5 00:04:04 Form7 ended 20
one_line "Эрудион завершен" 00:20:20 00:04:04 "$(times 20)"
a_starts_again start1
note "killed on a at stage 5: continued with the key on b's screens to the end, one line; a's next start wrote nothing"

# Cleared through the share, as an organiser would (not behind the server's back).
run_on b clear 'rm -f res_27.txt protocol_27.csv .erudion-*' >/dev/null || fail "b could not clear the folder"
play_on_a play2 7
power_off a
age_journal
continue_on_b take2 7 00:06:06 Form9 $'message Ваше время:00:08:08   Ваш этап №: 9\nended' 8
one_line 9 00:08:08 00:06:06 "$(times 8)"
bed_guest a -300
bed_wait_ready a
a_starts_again start2
note "a switched off at stage 7: continued with the key on b, left on stage 9, one line; a switched on again wrote nothing"
shut_down a
shut_down b
echo "take-over through the screens on the share: one line a run, none from the PC that died"
