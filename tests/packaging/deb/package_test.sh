#!/usr/bin/env bash
# Package test: cpack -G DEB, dpkg -x into a scratch root, check the files and the menu entry,
# then start the unpacked program under its own Xvfb and leave its title window by "Выход".
set -euo pipefail
build=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
info=$(dpkg-deb -f "$deb" Package Depends Recommends Section)
echo "$info"
grep -q '^Package: erudion$' <<<"$info" || fail "package name"
grep -q '^Depends:.*libqt6widgets6' <<<"$info" || fail "Qt widgets not a dependency"
grep -q '^Depends:.*libjpeg62-turbo' <<<"$info" || fail "libjpeg-turbo not a dependency"
grep -q '^Depends:.*libssl3' <<<"$info" || fail "libcrypto (libssl3) not a dependency"
grep -q '^Recommends: fonts-wine' <<<"$info" || fail "fonts-wine not recommended"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/erudion usr/bin/erudion-standings usr/bin/erudion-riddles usr/bin/erudion-launcher; do
    [ -x "$root/$f" ] || fail "$f missing or not executable"
done
# menu_entry FILE NAME EXEC: the menu entry validates and is named so, in Education, and runs
# EXEC with no terminal.
menu_entry() {
    local entry="$root/usr/share/applications/$1"
    desktop-file-validate "$entry" || fail "$1 does not validate"
    grep -qxF "Name=$2" "$entry" || fail "$1: the menu name"
    grep -qxF "Exec=$3" "$entry" || fail "$1: the menu command"
    grep -q '^Categories=.*Education;' "$entry" || fail "$1: the menu category"
    grep -qx 'Terminal=false' "$entry" || fail "$1 asks for a terminal"
}
menu_entry erudion.desktop "Эрудион" "erudion-launcher"
menu_entry erudion-board.desktop "Эрудион — табло" "erudion-launcher --board"
menu_entry erudion-standings.desktop "Эрудион — таблица мест" "erudion-launcher --standings"
# The quiz's help and version through the launcher make no results folder.
mkdir "$work/home"
HOME="$work/home" PATH="$root/usr/bin:$PATH" ERUDION_RESULTS_DIR="" \
    "$root/usr/bin/erudion-launcher" --version >"$work/launcher.out" 2>&1 ||
    { cat "$work/launcher.out"; fail "erudion-launcher --version ended with status $?"; }
grep -qx 'erudion [0-9.]*' "$work/launcher.out" || fail "erudion-launcher --version: $(cat "$work/launcher.out")"
[ -z "$(ls -A "$work/home")" ] || fail "erudion-launcher --version made $(ls -A "$work/home")"

for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/erudion.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/erudion.svg"
grep -q "<svg" "$svg" && grep -q "viewBox=\"0 0 256 256\"" "$svg" || fail "the scalable icon"

# The unpacked program starts, shows its title window and leaves it by "Выход".
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
export DISPLAY=":$display"
mkdir "$work/results"
cd "$work/results"
"$root/usr/bin/erudion" >"$work/erudion.log" 2>&1 &
app=$!
pids+=($app)
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Эрудион 2012$' 2>/dev/null | head -n 1) &&
        [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { cat "$work/erudion.log"; fail "title window did not appear"; }
sleep 0.5
# A click in the middle of "Выход" (left 496, top 529, 150 x 33 in the window).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 571)) $((Y + 545)) click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after Выход"
wait "$app" || fail "the program ended with status $?"
[ -z "$(ls -A "$work/results")" ] || fail "leaving the title screen wrote a file"
# The board's entry runs the unpacked board in its window, in the launcher's results folder,
# until SIGTERM.
mkdir "$work/board-results" "$work/bin"
ln -s "$root/usr/bin/erudion-standings" "$work/bin/erudion-standings"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
ERUDION_RESULTS_DIR="$work/board-results" PATH="$work/bin:$PATH" \
    "$root/usr/bin/erudion-launcher" --board >"$work/board.log" 2>&1 &
board_pid=$!
pids+=($board_pid)
for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$work/board-results/board.html" ] ||
    { cat "$work/board.log"; fail "the board did not open its page in the results folder"; }
kill -TERM "$board_pid"
wait "$board_pid" || fail "the board ended with status $?"
grep -q 'data-stopped="1"' "$work/board-results/board.html" || fail "no last page"
[ "$(ls -A "$work/board-results")" = board.html ] || fail "the board left more than its page"

# The ranking's entry: the table of the launcher's results folder written there and opened; with
# nothing to rank, the folder itself opened.
mkdir "$work/ranking-results"
: >"$work/opened"
ERUDION_RESULTS_DIR="$work/ranking-results" PATH="$work/bin:$PATH" \
    "$root/usr/bin/erudion-launcher" --standings >"$work/ranking.log" 2>&1 && fail "nothing to rank, yet status 0"
[ "$(cat "$work/opened")" = "$work/ranking-results" ] ||
    { cat "$work/ranking.log"; fail "with nothing to rank the folder was not opened"; }
printf 'Ли  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/ranking-results/res_27.txt"
: >"$work/opened"
ERUDION_RESULTS_DIR="$work/ranking-results" PATH="$work/bin:$PATH" \
    "$root/usr/bin/erudion-launcher" --standings >"$work/ranking.log" 2>&1 ||
    { cat "$work/ranking.log"; fail "the ranking ended with status $?"; }
[ "$(cat "$work/opened")" = "$work/ranking-results/standings.html" ] ||
    { cat "$work/ranking.log"; fail "the ranking's page was not opened"; }
grep -q 'Ли' "$work/ranking-results/standings.html" || fail "the ranking's page misses its line"
[ -s "$work/ranking-results/standings.csv" ] || fail "no standings.csv"


echo "package test passed"
