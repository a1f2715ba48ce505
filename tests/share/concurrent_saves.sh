#!/usr/bin/env bash
# Saves at the same instant from three PCs on the share, three rounds of five saves each: every
# line whole, none lost, mixed or doubled, each PC's in its own order. Then a fourth PC holds the
# results file with the save's own byte-range lock: a save meanwhile waits its 2 s and is
# refused with «I/O error 32», the file as it was; once the lock is gone the retry goes
# through. The PCs' clocks are apart (7 minutes ahead, 3 behind).
source "$(dirname "$0")/bed-lib.sh"
bed_start
pc=/build/${SHARE_PC#"$BUILD_DIR"/}
results=$SHARE_PATH/res_27.txt
bed_guest a 0
bed_guest b 420
bed_guest c -180
bed_guest d 0
for g in a b c d; do bed_wait_ready "$g"; done
note "four guests up, the share mounted"
run_on b clock 'date -u +%s' | awk -v now="$(date -u +%s)" \
    '{ d = $1 - now; if (d < 400 || d > 440) { print "b is " d " s off"; exit 1 } }' ||
    fail "guest b's clock is not 7 minutes ahead"

expected=$bed/expected
: >"$expected"
for round in 1 2 3; do
    for g in a b c; do on "$g" "save$round" "$pc save $g-$round 5 /ctl/go$round"; done
    # All three programs started and waiting, then the go for all at once.
    for g in a b c; do
        for _ in $(seq 600); do
            grep -q '^waiting$' "$bed/$g/ctl/out/save$round.out" 2>/dev/null && break
            sleep 0.1
        done
        grep -q '^waiting$' "$bed/$g/ctl/out/save$round.out" || fail "round $round: $g never started"
    done
    touch "$bed/a/ctl/go$round" "$bed/b/ctl/go$round" "$bed/c/ctl/go$round"
    for g in a b c; do
        out=$(wait_on "$g" "save$round") || fail "round $round on $g: $out"
        [ "$(grep -c '^saved ' <<<"$out")" = 5 ] || fail "round $round on $g: $out"
        "$SHARE_PC" line "$g-$round" 1 5 >>"$expected"
    done
    # Whole lines only, each once: the file's lines are the expected ones, in some order.
    cmp <(sort "$expected") <(sort "$results") ||
        fail "round $round: the lines differ: $(diff <(sort "$expected") <(sort "$results") | head)"
    [ "$(tail -c2 "$results" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "round $round: no CR LF at the end"
    for g in a b c; do
        cmp <("$SHARE_PC" line "$g-$round" 1 5) <(grep -a "PC $g-$round " "$results") ||
            fail "round $round: $g's lines are out of order"
    done
    note "round $round: 15 lines, whole, each once ($(grep -h '^saved' "$bed"/[abc]/ctl/out/save$round.out |
        awk '{ if ($3 > m) m = $3 } END { print "slowest save " m " ms" }'))"
done

# A fourth PC holds the file; a save meanwhile waits its 2 s and is refused. The lock is let go
# once the refusal is in (under KVM some 3 to 4 s after it was taken).
before=$(sha256sum <"$results")
on d hold "$pc hold res_27.txt /ctl/release"
for _ in $(seq 300); do
    grep -q held "$bed/d/ctl/out/hold.out" 2>/dev/null && break
    sleep 0.1
done
grep -qx held "$bed/d/ctl/out/hold.out" || fail "d could not hold the file: $(cat "$bed/d/ctl/out/hold.out")"
out=$(run_on a held "touch /ctl/go-held; $pc save a-held 1 /ctl/go-held") ||
    fail "the save against the held file: $out"
touch "$bed/d/ctl/release"
out=${out#waiting$'\n'}
[[ "$out" =~ ^refused\ 1\ I/O\ error\ 32\ ([0-9.]+)$ ]] || fail "not refused with I/O error 32: $out"
waited=${BASH_REMATCH[1]}
awk -v ms="$waited" 'BEGIN { exit !(ms >= 1900 && ms < 3900) }' ||
    fail "the refusal came after $waited ms, not after its 2 s of patience"
[ "$(sha256sum <"$results")" = "$before" ] || fail "the refused save changed the file"
hold=$(wait_on d hold) || fail "d: $hold"
[[ "$hold" =~ ^held$'\n'released\ after\ ([0-9.]+)\ s$ ]] || fail "d: $hold"
held_for=${BASH_REMATCH[1]}
out=$(run_on a retry "$pc save a-held 1 /ctl/go-held") || fail "the retry: $out"
out=${out#waiting$'\n'}
[[ "$out" =~ ^saved\ 1\  ]] || fail "the retry after the lock was gone: $out"
"$SHARE_PC" line a-held 1 1 >>"$expected"
cmp <(sort "$expected") <(sort "$results") || fail "after the retry the lines differ"
note "held by d for $held_for s: refused after $waited ms with I/O error 32, the file as it was; the retry saved"
for g in a b c d; do shut_down "$g"; done
echo "concurrent saves on the share: 45 lines whole and once, the held file refused and retried"
