#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero: no DISPLAY at all, and
# a DISPLAY where no X server answers.
set -uo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
status=0
for display in "" ":$((200 + RANDOM % 300))"; do
    if [ -n "$display" ] && [ -e "/tmp/.X11-unix/X${display#:}" ]; then continue; fi
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$ERUDION" >out.txt 2>err.txt
    rc=$?
    lines=$(wc -l <err.txt)
    if [ "$rc" -eq 0 ] || [ "$lines" -ne 1 ] || [ -s out.txt ] || ! grep -q диспле err.txt; then
        echo "FAIL with DISPLAY='$display': status $rc, stderr:" >&2
        cat err.txt >&2
        status=1
    fi
done
exit $status
