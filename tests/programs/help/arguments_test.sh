#!/usr/bin/env bash
# The three programs asked for their help and version, and given an option they do not know (a
# typo of one they know among them): each row gives the program, the exit status, where the
# answer goes and its first line. An answer on standard output leaves standard error empty; a
# refusal is one line and then the usage. Nothing of it opens a window or writes a file: each
# row runs with no display and, on Linux, again on a display of its own (Xvfb), where a window
# would keep the program running.
#
#   arguments_test.sh linux|windows VERSION ERUDION STANDINGS RIDDLES [RUNNER...]
# RUNNER runs a program (under Windows: wine-run.sh PREFIX).
set -uo pipefail
system=$1 version=$2
declare -A program=([erudion]=$3 [erudion-standings]=$4 [erudion-riddles]=$5)
shift 5
runner=("$@")
dir=$(mktemp -d)
logs=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$dir" "$logs"
}
trap cleanup EXIT
cd "$dir"

quiz_usage="Использование: erudion [--riddles ПАПКА] [--results-folder ПАПКА] [--exam]"
standings_usage="Использование: erudion-standings [ПАРАМЕТРЫ] ФАЙЛ_ИЛИ_ПАПКА..."
riddles_usage="Использование: erudion-riddles make ИСХОДНАЯ_ПАПКА [ПАПКА_НАБОРА] [ПАРАМЕТРЫ]"
# program | status | stream | first line | arguments (tab-separated)
rows=(
    "erudion	0	out	$quiz_usage	--help"
    "erudion	0	out	$quiz_usage	-h"
    "erudion	0	out	$quiz_usage	/?"
    "erudion	0	out	$quiz_usage	--riddles	folder	--help"
    "erudion	0	out	erudion $version	--version"
    "erudion	2	err	erudion: неизвестный параметр --riddle	--riddle	folder"
    "erudion	2	err	erudion: неизвестный параметр --verison	--verison"
    "erudion	2	err	erudion: лишний аргумент «folder»	folder"
    "erudion-standings	0	out	$standings_usage	--help"
    "erudion-standings	0	out	$standings_usage	/?"
    "erudion-standings	0	out	erudion-standings $version	--version"
    "erudion-standings	2	err	erudion-standings: неизвестный параметр --shcool	--shcool	27	."
    "erudion-standings	2	err	erudion-standings: неизвестный параметр --lvie	--lvie"
    "erudion-riddles	0	out	$riddles_usage	--help"
    "erudion-riddles	0	out	$riddles_usage	-h"
    "erudion-riddles	0	out	erudion-riddles $version	--version"
    "erudion-riddles	2	err	erudion-riddles: неизвестный параметр --verbose	--verbose"
    "erudion-riddles	2	err	erudion-riddles: неизвестный параметр --nmae	make	source	--nmae	X"
)

# A program's text as UTF-8 lines: a Windows program's redirected output may be in the console's
# code page (866 on a Russian Windows) instead, or UTF-8 after a byte-order mark when a character
# is not in that code page.
decode() {
    if iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then
        sed '1s/^\xEF\xBB\xBF//' "$1" | tr -d '\r'
    else
        iconv -f CP866 -t UTF-8 "$1" | tr -d '\r'
    fi
}

run_rows() {
    local where=$1 row fields name expected_status stream expected_line arguments got_status
    local answer silent first second
    for row in "${rows[@]}"; do
        IFS=$'\t' read -r -a fields <<<"$row"
        name=${fields[0]} expected_status=${fields[1]} stream=${fields[2]}
        expected_line=${fields[3]} arguments=("${fields[@]:4}")
        timeout 60 "${runner[@]}" "${program[$name]}" "${arguments[@]}" </dev/null >out.txt 2>err.txt
        got_status=$?
        decode out.txt >out.lf && decode err.txt >err.lf
        if [ "$stream" = out ]; then answer=out.lf silent=err.lf; else answer=err.lf silent=out.lf; fi
        first=$(head -n 1 "$answer")
        second=$(sed -n 2p "$answer")
        local problem=""
        [ "$got_status" = "$expected_status" ] || problem+=" status $got_status (expected $expected_status);"
        [ "$first" = "$expected_line" ] || problem+=" first line '$first' (expected '$expected_line');"
        [ -s "$silent" ] && problem+=" also wrote '$(head -n 1 "$silent")' on the other stream;"
        if [ "$stream" = err ] && [ "${second#Использование: $name }" = "$second" ]; then
            problem+=" second line '$second' is not the usage;"
        fi
        if [ "$stream" = err ] && [ "$(tail -n 1 "$answer")" != "Справка: $name --help" ]; then
            problem+=" the usage does not end by where the help is;"
        fi
        if [ -n "$(ls -A | grep -v -x -e out.txt -e err.txt -e out.lf -e err.lf)" ]; then
            problem+=" wrote $(ls -A | tr '\n' ' ');"
        fi
        if [ -n "$problem" ]; then
            echo "FAIL ($where) $name ${arguments[*]}:$problem" >&2
            status=1
        else
            echo "ok   ($where) $name ${arguments[*]}: $got_status, $first"
        fi
    done
}

status=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
run_rows "no display"
if [ "$system" = linux ]; then
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
    pids+=($!)
    read -r -t 20 display <&"$fd" || { cat "$logs/xvfb.log"; echo "FAIL: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
    run_rows "display $DISPLAY"
fi
exit $status
