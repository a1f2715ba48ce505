#!/usr/bin/env bash
# erudion.exe under Wine: extra time for a team, «Дополнительное время» from Ctrl+Shift+F11, a
# wrong key refused, the organiser's key accepted, and a run that passes the hour and ends at its
# limit, the program's time sixty times faster (faketime). The steps are those of
# tests/ui/qt/gui-lib.sh (extra_time_run).
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop
extra_time_run
