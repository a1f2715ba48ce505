#!/usr/bin/env bash
# The quiz started in a results folder it cannot write (a teacher's account that may only read
# it): one message before the title screen, naming the folder and why, status 1, nothing
# written there. Run as an ordinary user: by root, as user nobody, as root may write anywhere.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

# Reachable by the user who runs the program: the folder, its own home, a copy of the program.
chmod 0755 "$scratch"
folder=$scratch/results
user_home=$scratch/user-home
mkdir -p "$folder" "$user_home"
install -m 0755 "$ERUDION" "$scratch/erudion"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$user_home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0700 "$user_home"
chmod 0555 "$folder"
log=$scratch/readonly.log
(cd "$folder" && exec "${as_user[@]}" env HOME="$user_home" XDG_RUNTIME_DIR="$user_home" \
    "$scratch/erudion") >"$log" 2>&1 &
erudion_pid=$!
pids+=($erudion_pid)

box=$(new_box 20)
[ -z "$(window_of Form1)" ] || fail "the title screen showed over a folder that cannot be written"
close_box "$box"
wait_exit_status 1
[ -z "$(ls -A "$folder")" ] || fail "the start wrote: $(ls -A "$folder" | tr '\n' ' ')"
grep -qF "«$folder»" "$log" || fail "the folder is not named: $(cat "$log")"
grep -qi "denied" "$log" || fail "why is not said: $(cat "$log")"
echo "a results folder that cannot be written: one message naming it, status 1, nothing written"
