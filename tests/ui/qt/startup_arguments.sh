#!/usr/bin/env bash
# The quiz's command line, the same on every system: each row gives the arguments, the exit
# status and the first line of standard error. None of them gets as far as a window: the rows
# marked "display" reach the display check, which the Linux program makes without one.
#
#   startup_arguments.sh linux|windows COMMAND...
# COMMAND runs the quiz (under Windows: wine-run.sh PREFIX erudion.exe); it runs in a scratch
# folder, the results folder, with no display and nothing on standard input.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
system=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

usage="Использование: erudion [--riddles ПАПКА] [--results-folder ПАПКА] [--exam]"
no_folder="erudion: после --riddles нужна папка набора загадок"
no_display="erudion: нет дисплея (переменная DISPLAY не задана); запустите программу в сеансе рабочего стола"
takes_none="erudion: --set-master-answer задаётся без других параметров"
# systems | status | first line of stderr | arguments (tab-separated); a refused command line
# has the usage in its second line
rows=(
    "both	2	$no_folder	--riddles"
    "both	2	$no_folder	--riddles="
    "both	2	erudion: неизвестный параметр --riddles-folder	--riddles-folder"
    "both	2	erudion: неизвестный параметр --other	--other	--riddles"
    "both	2	erudion: параметр --riddles задан дважды	--riddles	a	--riddles=b"
    "both	2	erudion: лишний аргумент «folder»	--riddles	a	folder"
    "both	2	erudion: после --results-folder нужна папка результатов	--results-folder"
    "both	2	erudion: после --results-folder нужна папка результатов	--results-folder="
    "both	2	erudion: неизвестный параметр --results-folders	--results-folders"
    "both	2	erudion: после --results-folder нужна папка результатов	--riddles	folder	--results-folder"
    "both	2	erudion: параметр --results-folder задан дважды	--results-folder	a	--results-folder=b"
    "both	2	$takes_none	--set-master-answer	extra"
    "both	2	$takes_none	--set-master-answer	--riddles"
    "both	2	$takes_none	--riddles	a	--set-master-answer"
    "both	1	Ответ не введён; файл ключа не записан.	--set-master-answer"
    "linux	1	$no_display	--riddles	folder"
    "linux	1	$no_display	--riddles=folder"
    "linux	1	$no_display"
    # the word after "--riddles" is its folder, whatever it looks like
    "linux	1	$no_display	--riddles	--riddles"
    "linux	1	$no_display	--riddles	--help"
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
    # Windows writes a redirected stream in the console's code page (console_text.py).
    if [ "$system" = windows ]; then
        python3 "$here/../../packaging/windows/console_text.py" decode <err.txt >err.text || {
            echo "FAIL erudion ${arguments[*]}: standard error is not in the console's code page" >&2
            status=1
        }
        mv err.text err.txt
    fi
    got_line=$(head -n 1 err.txt | tr -d '\r')
    usage_line=$(sed -n 2p err.txt | tr -d '\r')
    if [ "$got_status" = 2 ] && [ "$usage_line" != "$usage" ]; then
        echo "FAIL erudion ${arguments[*]}: second line of stderr '$usage_line' (expected" \
            "'$usage')" >&2
        status=1
    elif [ "$got_status" != "$expected_status" ] || [ "$got_line" != "$expected_line" ]; then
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
