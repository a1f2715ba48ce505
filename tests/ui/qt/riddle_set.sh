#!/usr/bin/env bash
# The quiz in real windows, started in a folder with a riddle set of a teacher's own: it paints
# the set's pictures (compared with the set's JPEG files), passes by the set's keywords and
# writes the usual line; a set with a picture that does not decode ends it with one message
# before the title screen, writing nothing.
source "$(dirname "$0")/gui-lib.sh"
start_desktop
riddle_set_run
damaged_set_run
