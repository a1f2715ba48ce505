#!/usr/bin/env bash
# Exam mode's keyboard hook under Wine, as a second program sees the keyboard: that program's own
# low-level hook and its window (erudion-test-key-watch.exe); its hook, set first, is called
# after the quiz's. Before the quiz starts, every key pressed in the second program's window
# reaches both its hook and its window (the window manager binds no key here, so the keys reach
# Wine). While erudion.exe --exam holds the screen, an ordinary key reaches the second program,
# and Alt+Tab, Alt+Shift+Tab, the Windows keys (alone, and the left one with a letter), Ctrl+Esc
# and Alt+Esc do not: the quiz took them. Once the quiz has ended through «Выход», every one of
# them reaches the second program's hook and window again; once it has been killed (kill -9),
# every one of them reaches the second program's window at once, and no window of the quiz is
# left.
# Needs: ERUDION, KEY_WATCH (erudion-test-key-watch.exe), WINE_PREFIX.
source "$(dirname "$0")/gui-lib-wine.sh"
: "${KEY_WATCH:?}"
OPENBOX_KEYS=none start_desktop
keys=$scratch/keys.txt
(cd "$scratch" && exec wine "$KEY_WATCH" "Z:$keys") >"$scratch/watch.log" 2>&1 &
pids+=($!)
until_ok 60 grep -qx ready "$keys" || fail "the watching program did not start: $(cat "$scratch/watch.log")"
watch_window() {
    watch=$(xdotool search --onlyvisible --name '^erudion-test-key-watch$' | head -n 1)
}
until_ok "$window_wait" watch_window || fail "the watching program's window did not show"

# Key codes: Tab 9, Esc 27, the Windows keys 91 and 92, the letters A 65 to E 69. What reached
# the second program since `from` lines of its log, "hook CODE" and "window CODE" (it keeps
# writing at its own offset: the log is never cut short).
from=1
since() { tail -n +"$((from + 1))" "$keys" | tr -d '\0'; }
seen() { since | grep -qx "$1"; }
mark() { from=$(wc -l <"$keys"); }
# Presses the keys given, then the letter $2 (a marker), and waits for the marker to arrive at
# $1 (hook or window): whatever was to reach the second program before it has.
press_then() {
    local where=$1 marker=$2 code=$3
    shift 3
    for combo in "$@"; do xdotool key --clearmodifiers "$combo"; sleep 0.2; done
    xdotool key "$marker"
    until_ok 20 seen "$where $code" ||
        fail "the key $marker never reached the second program's $where"
}
taken_keys=(alt+Tab alt+shift+Tab super Super_R super+d ctrl+Escape alt+Escape)
taken_codes=(9 27 91 92)
# Makes the second program's window the active one, as a click on it would, until a key pressed
# (E) arrives there: from then on its window has the keyboard.
keys_reach_watch() {
    mark
    xdotool windowactivate "$watch" 2>/dev/null || true
    xdotool key e
    sleep 0.3
    seen "window 69"
}
# Every taken key, pressed in the second program's window, reaches it at each place given.
taken_keys_reach() {
    until_ok 30 keys_reach_watch ||
        fail "$1: the second program's window never got the keyboard: $(since | tr '\n' ' ')"
    mark
    press_then window "$2" "$3" "${taken_keys[@]}"
    local where code
    for where in "${@:4}"; do
        for code in "${taken_codes[@]}"; do
            seen "$where $code" ||
                fail "$1: key $code did not reach the second program's $where: $(since | tr '\n' ' ')"
        done
    done
}
taken_keys_reach "before the quiz" a 65 hook window
echo "before the quiz: ${taken_keys[*]} reach the second program's hook and window"

# erudion.exe --exam in its own working directory ($1); its pid (Wine's process for it) in
# $erudion_pid, its title screen's window in $title once it shows. The hold begins once the title
# screen has painted: until the quiz takes Alt+Tab, try again. Then it takes every taken key.
start_exam() {
    mkdir -p "$1"
    : >"$scratch/screens"
    (cd "$1" && exec wine "$ERUDION" --exam) >"$1/erudion.log" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
    title=$(wait_screen Form1)
    until_ok 30 quiz_takes_them ||
        fail "Alt+Tab still reached the second program with exam mode on: $(since | tr '\n' ' ')"
    mark
    press_then hook b 66 "${taken_keys[@]}"
    local code
    for code in "${taken_codes[@]}"; do
        ! seen "hook $code" && ! seen "window $code" ||
            fail "key $code reached the second program while the quiz held the screen: $(since | tr '\n' ' ')"
    done
}
quiz_takes_them() {
    mark
    press_then hook a 65 alt+Tab
    ! seen "hook 9"
}

# ---- Left through «Выход»: the program removes its hook as it ends.
start_exam "$scratch/run1"
echo "exam mode: an ordinary key reaches a second program; ${taken_keys[*]} do not"
click "$title" 571 545  # "Выход"
wait_exit
taken_keys_reach "after «Выход»" c 67 hook window
echo "after «Выход»: ${taken_keys[*]} reach the second program's hook and window"

# ---- Killed outright: the program leaves no window behind (its backdrop with it), and its hook
# takes no key. The keys are checked at the second program's window, not at its hook: where
# Windows removes a killed process's hook with it, Wine 8's server keeps it in the chain (at a
# thread's end it removes the hooks set for that thread, and a low-level hook is set for none)
# and, the thread gone, calls neither it nor any hook after it in the chain, the second
# program's own included, as long as the server runs. The keys go on to the windows as ever.
start_exam "$scratch/run2"
kill -KILL "$erudion_pid"
wait "$erudion_pid" 2>/dev/null || true
no_quiz_window() { [ -z "$(xdotool search --onlyvisible --classname '^erudion\.exe$' 2>/dev/null)" ]; }
until_ok 20 no_quiz_window || fail "a window of the killed quiz is still there"
echo "killed with kill -9: no window of the quiz is left, its backdrop with it"
taken_keys_reach "after kill -9" d 68 window
echo "after kill -9: ${taken_keys[*]} reach the second program's window"
