# Steps on a run's journal for the real-process tests (after gui-lib.sh).

# The run journals in a folder, one name a line.
journals() { ls -A "$1" | grep '^\.erudion-.*\.run$' || true; }

# A field of the one journal in folder $1.
journal_field() {
    local j
    j=$(journals "$1")
    [ "$(echo "$j" | grep -c .)" -eq 1 ] || fail "expected one journal in $1, found: $j"
    sed -n "s/^$2=//p" "$1/$j"
}

# Waits until the journal in folder $1 holds stage $2.
wait_journal_stage() {
    for _ in $(seq 200); do
        [ -n "$(journals "$1")" ] && [ "$(journal_field "$1" stage)" = "$2" ] && return
        sleep 0.05
    done
    fail "the journal in $1 never reached stage $2"
}

# Waits for erudion ($erudion_pid) to end; its exit status in $status.
wait_status() {
    for _ in $(seq 200); do
        kill -0 "$erudion_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$erudion_pid" 2>/dev/null && fail "erudion is still running"
    status=0
    wait "$erudion_pid" || status=$?
}
