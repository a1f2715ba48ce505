#!/usr/bin/env bash
# Exam mode's keyboard hook under Wine, as a second program sees the keyboard: that program's own
# low-level hook (erudion-test-key-watch.exe), set first, is called after the quiz's. While
# erudion.exe --exam holds the screen, an ordinary key reaches the second program, and Alt+Tab,
# the Windows key (alone and with a letter), Ctrl+Esc and Alt+Esc do not: the quiz took them.
# Killed (kill -9), it leaves no window behind. The window manager binds no key here, so the keys
# reach Wine.
# Needs: ERUDION, KEY_WATCH (erudion-test-key-watch.exe), WINE_PREFIX.
source "$(dirname "$0")/gui-lib-wine.sh"
: "${KEY_WATCH:?}"
OPENBOX_KEYS=none start_desktop
keys=$scratch/keys.txt
(cd "$scratch" && exec wine "$KEY_WATCH" "Z:$keys") >"$scratch/watch.log" 2>&1 &
pids+=($!)
until_ok 60 grep -qx ready "$keys" || fail "the watching program did not start: $(cat "$scratch/watch.log")"

mkdir -p "$scratch/run"
: >"$scratch/screens"
(cd "$scratch/run" && exec wine "$ERUDION" --exam) >"$scratch/run/erudion.log" 2>&1 &
erudion_pid=$!
pids+=($erudion_pid)
title=$(wait_screen Form1)

# Key codes: Tab 9, Esc 27, the Windows keys 91 and 92, the letters A 65, B 66, C 67, D 68.
# What reached the second program since `from` lines of its log (it keeps writing at its own
# offset: the log is never cut short).
from=1
since() { tail -n +"$((from + 1))" "$keys" | tr -d '\0'; }
seen() { since | grep -qx "$1"; }
mark() { from=$(wc -l <"$keys"); }
# Presses the keys given, then the letter $1 (a marker), and waits for the marker to arrive:
# whatever was to reach the second program before it has.
press_then() {
    local marker=$1 code=$2
    shift 2
    for combo in "$@"; do xdotool key --clearmodifiers "$combo"; sleep 0.2; done
    xdotool key "$marker"
    until_ok 20 seen "$code" || fail "the key $marker never reached the second program"
}
taken_keys=(alt+Tab alt+shift+Tab super super+d ctrl+Escape alt+Escape)
# The hold begins once the title screen has painted: until the quiz takes Alt+Tab, try again.
quiz_takes_them() {
    mark
    press_then a 65 alt+Tab
    ! seen 9
}
until_ok 30 quiz_takes_them ||
    fail "Alt+Tab still reached the second program with exam mode on: $(since | tr '\n' ' ')"
mark
press_then b 66 "${taken_keys[@]}"
for code in 9 27 91 92; do
    ! seen "$code" || fail "key $code reached the second program while the quiz held the screen: $(since | tr '\n' ' ')"
done
echo "exam mode: an ordinary key reaches a second program; ${taken_keys[*]} do not"

# Killed outright, the program leaves no window of its behind (its backdrop with it). Whether
# the keys then reach the second program is not checked here: under this Wine, once a process
# with a low-level hook is killed, keys pressed in another program's active window reach no hook
# at all, the second program's own included.
kill -KILL "$erudion_pid"
wait "$erudion_pid" 2>/dev/null || true
no_quiz_window() { [ -z "$(xdotool search --onlyvisible --classname '^erudion\.exe$' 2>/dev/null)" ]; }
until_ok 20 no_quiz_window || fail "a window of the killed quiz is still there"
echo "killed with kill -9: no window of the quiz is left, its backdrop with it"
