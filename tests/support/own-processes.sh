# Sourced by the tests' shell scripts that start programs in the background and stop them at the
# end. A pid kept from a process already waited for may by then name another process (pids are
# used again, and this machine has only 32768 of them, with other tests starting thousands):
# only a process that still descends from this shell is stopped.

# descends_from_here PID: the process PID is this shell's child, or a child's child, and so on.
descends_from_here() {
    local pid=$1 parent
    while [ "$pid" -gt 1 ] 2>/dev/null; do
        parent=$(sed -n 's/^.*) [A-Za-z] \([0-9]*\) .*$/\1/p' "/proc/$pid/stat" 2>/dev/null) ||
            return 1
        [ -n "$parent" ] || return 1
        [ "$parent" = "$$" ] && return 0
        pid=$parent
    done
    return 1
}

# stop_own PID...: SIGTERM to each that descends from this shell, the last one first.
stop_own() {
    local i pids_given=("$@")
    for ((i = ${#pids_given[@]} - 1; i >= 0; i--)); do
        descends_from_here "${pids_given[i]}" && kill "${pids_given[i]}" 2>/dev/null || true
    done
}
