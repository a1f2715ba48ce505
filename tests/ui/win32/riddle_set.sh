#!/usr/bin/env bash
# erudion.exe under Wine in real windows, started in a folder with a riddle set of a teacher's
# own: it paints the set's pictures (compared with the set's JPEG files), passes by the set's
# keywords and writes the usual line; a set with a picture whose header or data is damaged ends it
# with one message after the title screen (also when «Пройти эрудион» is pressed at once), before
# any run, writing nothing: Wine's decoder reads a header only by decoding the whole picture, so
# the pictures are looked at as they are decoded. The steps are those of tests/ui/qt/gui-lib.sh.
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop
riddle_set_run
damaged_set_run
damaged_data_set_run title
damaged_data_set_run press
