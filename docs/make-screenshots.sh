#!/usr/bin/env bash
# Captures docs/title.png, docs/registration.png, docs/stage.png and docs/final.png from the
# program itself, running on a private X server (Xvfb) with openbox, driven with xdotool.
# Run it again whenever the screens or the pictures change.
# Usage: docs/make-screenshots.sh [PATH_TO_ERUDION]   (default: build/programs/erudion/erudion)
here=$(cd "$(dirname "$0")" && pwd)
export SOURCE_DIR=$here/..
export ERUDION=${1:-$SOURCE_DIR/build/programs/erudion/erudion}
[ -x "$ERUDION" ] || { echo "no program at $ERUDION: build it first" >&2; exit 2; }
source "$SOURCE_DIR/tests/ui/qt/gui-lib.sh"
start_desktop

shot() { import -window "$1" -frame "$here/$2" && echo "wrote docs/$2"; }

start_erudion "$scratch/run"
w=$(wait_screen Form1)
sleep 0.5
shot "$w" title.png
click "$w" 291 545
w=$(wait_screen Form2)
type_text "Петров Илья, Орлова Вера"
press Tab
type_text "27"
press Tab
type_text "8"
sleep 0.3
shot "$w" registration.png
click "$w" 162 124
w=$(wait_screen Form3)
sleep 2.2
type_text "графический"
sleep 0.3
shot "$w" stage.png
press ctrl+a
pass_stages_with_master 1 20
w=$(wait_screen Form23)
sleep 0.5
shot "$w" final.png
click "$w" 785 24
wait_exit
