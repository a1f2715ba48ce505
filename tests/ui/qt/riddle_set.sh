#!/usr/bin/env bash
# The quiz in real windows, started in a folder with a riddle set of a teacher's own: it paints
# the set's pictures (compared with the set's JPEG files), passes by the set's keywords and
# writes the usual line; a set with a picture whose header is damaged ends it with one message
# before the title screen, writing nothing, and one whose data is damaged with the same message
# after the title screen (also when «Пройти эрудион» is pressed at once), before any run.
source "$(dirname "$0")/gui-lib.sh"
start_desktop
riddle_set_run
damaged_set_run
damaged_data_set_run title
damaged_data_set_run press
