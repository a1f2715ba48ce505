#!/usr/bin/env bash
# Start-up and clock drift of erudion.exe under Wine, against the floor (a bare Win32 window of
# the title screen's size with the title picture, decoded by the same decoder, a label and a
# button in Tahoma).
#
# Usage: bench/win32/run.sh --build DIR --probe PROBE [--runs N] [--drift MINUTES [--idle]]
#   DIR: the Windows build (build-windows); PROBE: erudion_bench_probe of a Linux build
#   (build/bench/startup/erudion_bench_probe), which watches the X server from outside.
#   Each run starts the program under Wine (its server kept running, so Wine's own start-up is
#   the same for both) on an X server of its own (Xvfb, no window manager) and times from just
#   before the start until the window shows the whole title picture: the wall time and the
#   processor time the program had used by then. The floor, erudion.exe and
#   erudion.exe with a riddle set (a folder riddles/ beside it, made with the build's host
#   erudion-test-riddle-set from the built-in pictures in another order: the pictures are decoded
#   after the title screen) alternate, N runs each (default 15); medians are printed.
#   --drift M: registers with empty boxes, starts stage 1 and watches its title-bar clock for M
#   minutes against the monotonic wall clock, with a busy loop keeping another core busy
#   (--idle: without it, where the machine is busy enough already).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="" probe="" runs=15 drift=0 busy=1
while (($#)); do
    case $1 in
        --build) build=$2; shift 2 ;;
        --probe) probe=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --drift) drift=$2; shift 2 ;;
        --idle) busy=0; shift ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
erudion=$build/programs/erudion/erudion.exe
floor=$build/bench/win32/erudion_bench_win32_floor.exe
setmaker=$build/host/tests/erudion-test-riddle-set
for f in "$erudion" "$floor" "$probe" "$setmaker"; do
    [ -f "$f" ] || { echo "missing $f (build erudion and erudion_bench_win32_floor)" >&2; exit 2; }
done

scratch=$(mktemp -d)
pids=()
cleanup() {
    wineserver -k 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"

exec 3>"$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/displayfd" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$scratch/displayfd")
echo "making a Wine prefix..." >&2
wineboot -i >/dev/null 2>&1
wineserver -p 3600 2>/dev/null || true  # kept running between starts
cd "$scratch"

# Wine's JPEG decoder rounds differently from libjpeg-turbo, which the probe compares with: up to
# about 40 of 255 on a few percent of the pixels.
export PROBE_TOLERANCE=48

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# The riddle set: stage k shows the built-in picture of stage 21 - k.
mkdir with-set
"$setmaker" make with-set/riddles "Набор для замера"
for k in $(seq 20); do
    cp "$here/../../assets/$(printf 'stage%02d.jpg' $((21 - k)))" \
        "with-set/riddles/$(printf 'stage%02d.jpg' "$k")"
done

"$probe" paint "Эрудион 2012" 80 56 200 -- wine "$floor" >/dev/null || true  # warm the caches
: >floor.txt
: >erudion.txt
: >with-set.txt
for i in $(seq "$runs"); do
    "$probe" paint "Эрудион 2012" 80 56 200 -- wine "$floor" >>floor.txt
    "$probe" paint "Эрудион 2012" 80 56 200 -- wine "$erudion" >>erudion.txt
    (cd with-set && "$probe" paint "Эрудион 2012" 80 56 200 -- wine "$erudion") >>with-set.txt
done
floor_ms=$(cut -d' ' -f1 floor.txt | median)
floor_cpu=$(cut -d' ' -f3 floor.txt | median)
ours_ms=$(cut -d' ' -f1 erudion.txt | median)
ours_cpu=$(cut -d' ' -f3 erudion.txt | median)
set_ms=$(cut -d' ' -f1 with-set.txt | median)
set_cpu=$(cut -d' ' -f3 with-set.txt | median)
printf '%-34s %14s %14s\n' "" "first paint ms" "processor ms"
printf '%-34s %14.1f %14.1f\n' "floor (bare Win32, picture, text)" "$floor_ms" "$floor_cpu"
printf '%-34s %14.1f %14.1f\n' "erudion.exe" "$ours_ms" "$ours_cpu"
printf '%-34s %14.1f %14.1f\n' "erudion.exe with a riddle set" "$set_ms" "$set_cpu"
printf 'erudion.exe / floor: %.2f x time (goal <= 1.2), %.2f x processor, median of %d runs under Wine\n' \
    "$(echo "$ours_ms / $floor_ms" | bc -l)" "$(echo "$ours_cpu / $floor_cpu" | bc -l)" "$runs"
printf 'with a riddle set / built-in set: %.2f x time, %.2f x processor (goal <= 1.1 each)\n' \
    "$(echo "$set_ms / $ours_ms" | bc -l)" "$(echo "$set_cpu / $ours_cpu" | bc -l)"
printf 'erudion.exe: %d bytes (goal <= 4 MB)\n' "$(stat -L -c %s "$erudion")"

if ((drift > 0)); then
    wine "$erudion" &
    pids+=($!)
    title=$(xdotool search --sync --onlyvisible --name '^Эрудион 2012$' | head -1)
    xdotool mousemove --window "$title" 291 545 click 1
    registration=$(xdotool search --sync --onlyvisible --name '^Регистрация участника' | head -1)
    xdotool mousemove --window "$registration" 162 124 click 1
    xdotool search --sync --onlyvisible --name '^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$' >/dev/null
    load="no extra load"
    if ((busy)); then
        bash -c 'while :; do :; done' &
        pids+=($!)
        load="one core kept busy"
    fi
    echo "clock drift over $drift minutes under Wine, $load:"
    "$probe" clock $((drift * 60))
fi
