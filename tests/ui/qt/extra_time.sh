#!/usr/bin/env bash
# Extra time for a team in real windows: «Дополнительное время» from Ctrl+Shift+F11, a wrong key
# refused, the organiser's key accepted, and a run that passes the hour and ends at its limit
# (extra_time_run in gui-lib.sh).
source "$(dirname "$0")/gui-lib.sh"
start_desktop
extra_time_run
