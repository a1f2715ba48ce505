#!/usr/bin/env bash
# The quiz started in a results folder it cannot write (a teacher's account that may only read
# it): one message before the title screen, naming the folder and why, status 1, nothing
# written there. Run as an ordinary user: by root, as user nobody, as root may write anywhere.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

prepare_user_start
chmod 0555 "$folder"
log=$scratch/readonly.log
start_as_user "$log"

box=$(new_box 20)
[ -z "$(window_of Form1)" ] || fail "the title screen showed over a folder that cannot be written"
close_box "$box"
wait_exit_status 1
[ -z "$(ls -A "$folder")" ] || fail "the start wrote: $(ls -A "$folder" | tr '\n' ' ')"
grep -qF "«$folder»" "$log" || fail "the folder is not named: $(cat "$log")"
grep -qi "denied" "$log" || fail "why is not said: $(cat "$log")"
echo "a results folder that cannot be written: one message naming it, status 1, nothing written"
