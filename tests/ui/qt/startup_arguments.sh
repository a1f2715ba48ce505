#!/usr/bin/env bash
# The quiz's command line, the same on every system: each row gives the arguments, the exit
# status and the first line of standard error. None of them gets as far as a window: the rows
# marked "display" reach the display check, which the Linux program makes without one.
#
#   startup_arguments.sh linux|windows COMMAND...
# COMMAND runs the quiz (under Windows: wine-run.sh PREFIX erudion.exe); it runs in a scratch
# folder, the results folder, with no display and nothing on standard input.
set -uo pipefail
system=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

usage="usage: erudion [--riddles FOLDER] [--results-folder FOLDER]"
no_display="erudion: no display found (DISPLAY is not set); start it from a desktop session"
takes_none="erudion: --set-master-answer takes no arguments"
# systems | status | first line of stderr | arguments (tab-separated)
rows=(
    "both	2	$usage	--riddles"
    "both	2	$usage	--riddles="
    "both	2	$usage	--riddles-folder"
    "both	2	$usage	--other	--riddles"
    "both	2	$usage	--results-folder"
    "both	2	$usage	--results-folder="
    "both	2	$usage	--results-folders"
    "both	2	$usage	--riddles	folder	--results-folder"
    "both	2	$takes_none	--set-master-answer	extra"
    "both	2	$takes_none	--set-master-answer	--riddles"
    "both	1	Ответ не введён; файл ключа не записан.	--set-master-answer"
    "linux	1	$no_display	--riddles	folder"
    "linux	1	$no_display	--riddles=folder"
    # the word after "--riddles" is its folder, whatever it looks like
    "linux	1	$no_display	--riddles	--riddles"
    "linux	1	$no_display	--results-folder	.	--riddles	folder"
    "linux	1	$no_display	--results-folder=."
    # the word after "--results-folder" is its folder too
    "linux	1	$no_display	--results-folder	--riddles"
)

status=0
for row in "${rows[@]}"; do
    IFS=$'\t' read -r -a fields <<<"$row"
    systems=${fields[0]} expected_status=${fields[1]} expected_line=${fields[2]}
    arguments=("${fields[@]:3}")
    [ "$systems" = both ] || [ "$systems" = "$system" ] || continue
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "${arguments[@]}" \
        </dev/null >out.txt 2>err.txt
    got_status=$?
    got_line=$(head -n 1 err.txt | tr -d '\r')
    if [ "$got_status" != "$expected_status" ] || [ "$got_line" != "$expected_line" ]; then
        echo "FAIL erudion ${arguments[*]}: status $got_status (expected $expected_status)," \
            "first line of stderr '$got_line' (expected '$expected_line')" >&2
        status=1
    else
        echo "ok   erudion ${arguments[*]}: $got_status, $got_line"
    fi
    [ -z "$(ls -A | grep -v -x -e out.txt -e err.txt)" ] ||
        { echo "FAIL erudion ${arguments[*]}: wrote $(ls -A)" >&2; status=1; }
done
exit $status
