#!/usr/bin/env bash
# Start-up and memory of erudion against the floor (a bare Qt window with what the title screen
# shows: the title picture, a label and a button in the same Tahoma), and optionally the drift of
# its clock against the wall clock.
#
# Usage: bench/startup/run.sh [--build DIR] [--runs N] [--drift MINUTES] [--instructions]
#   Each run starts the program on a fresh X server (Xvfb, no window manager) and times from just
#   before the process starts until its window shows the whole title picture; 3 s later (all
#   pictures decoded) it reads the process's peak resident memory. The processor time the process had used by the first
#   paint is printed too: on a loaded machine it varies less than the wall time. The floor,
#   erudion and erudion with a riddle set (a folder riddles/ beside it, made with
#   erudion-test-riddle-set from the built-in pictures in another order: their headers are read
#   before the title screen, the pictures decoded after it) alternate, N runs each (default 15);
#   medians are printed.
#   --instructions: also runs each program (and erudion with the riddle set) once under callgrind
#   (valgrind) until the end of its first paint and prints the instructions it executed by then, all threads: the same count
#   whatever else loads the machine, where times vary with it. The program runs some 50 times
#   slower meanwhile. erudion in exam mode (--exam) is counted too, against erudion.
#   --drift M: registers with empty boxes, starts stage 1 and watches its title-bar clock for M
#   minutes against the monotonic wall clock, with a busy loop keeping another core busy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build
runs=15
drift=0
instructions=0
while (($#)); do
    case $1 in
        --build) build=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --drift) drift=$2; shift 2 ;;
        --instructions) instructions=1; shift ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
erudion=$build/programs/erudion/erudion
floor=$build/bench/startup/erudion_bench_floor
probe=$build/bench/startup/erudion_bench_probe
setmaker=$build/tests/erudion-test-riddle-set
for f in "$erudion" "$floor" "$probe" "$setmaker"; do
    [ -x "$f" ] || {
        echo "missing $f: build erudion, the bench targets and erudion-test-riddle-set in $build" >&2
        exit 2
    }
done
if ((instructions)) && ! command -v valgrind >/dev/null; then
    echo "--instructions needs valgrind" >&2
    exit 2
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

source "$here/../../tests/ui/qt/xvfb.sh"
start_xvfb "$scratch/xvfb.log" || exit 1
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$scratch
cd "$scratch"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# The riddle set: stage k shows the built-in picture of stage 21 - k.
mkdir with-set
"$setmaker" make with-set/riddles "Набор для замера"
for k in $(seq 20); do
    cp "$here/../../assets/$(printf 'stage%02d.jpg' $((21 - k)))" \
        "with-set/riddles/$(printf 'stage%02d.jpg' "$k")"
done

: >floor.txt
: >erudion.txt
: >with-set.txt
for i in $(seq "$runs"); do
    for program in floor erudion; do
        "$probe" paint "Эрудион 2012" 80 56 3000 -- "${!program}" >>$program.txt ||
            { echo "run $i: $program never showed the title picture" >&2; exit 1; }
    done
    (cd with-set && "$probe" paint "Эрудион 2012" 80 56 3000 -- "$erudion") >>with-set.txt ||
        { echo "run $i: erudion with a riddle set never showed the title picture" >&2; exit 1; }
done
floor_ms=$(cut -d' ' -f1 floor.txt | median)
floor_kb=$(cut -d' ' -f2 floor.txt | median)
floor_cpu=$(cut -d' ' -f3 floor.txt | median)
ours_ms=$(cut -d' ' -f1 erudion.txt | median)
ours_kb=$(cut -d' ' -f2 erudion.txt | median)
ours_cpu=$(cut -d' ' -f3 erudion.txt | median)
set_ms=$(cut -d' ' -f1 with-set.txt | median)
set_kb=$(cut -d' ' -f2 with-set.txt | median)
set_cpu=$(cut -d' ' -f3 with-set.txt | median)
mb() { echo "$1 / 1024" | bc -l; }
printf '%-34s %14s %14s %16s\n' "" "first paint ms" "CPU until, ms" "peak memory MB"
printf '%-34s %14.1f %14.1f %16.1f\n' "floor (Qt, picture, label, button)" "$floor_ms" "$floor_cpu" \
    "$(mb "$floor_kb")"
printf '%-34s %14.1f %14.1f %16.1f\n' "erudion" "$ours_ms" "$ours_cpu" "$(mb "$ours_kb")"
printf '%-34s %14.1f %14.1f %16.1f\n' "erudion with a riddle set" "$set_ms" "$set_cpu" "$(mb "$set_kb")"
printf 'erudion / floor: %.2f x time (goal <= 1.1), %.2f x CPU, %+.1f MB (goal <= +40), median of %d runs\n' \
    "$(echo "$ours_ms / $floor_ms" | bc -l)" "$(echo "$ours_cpu / $floor_cpu" | bc -l)" \
    "$(mb "$((ours_kb - floor_kb))")" "$runs"
printf 'with a riddle set / built-in set: %.2f x time (goal <= 1.1), %.2f x CPU\n' \
    "$(echo "$set_ms / $ours_ms" | bc -l)" "$(echo "$set_cpu / $ours_cpu" | bc -l)"
echo "(load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg))"

# Instructions until the end of the first paint, which is the one that shows the title picture:
# callgrind writes a profile when Qt has first painted the window and put it on the display. A
# helper the program forks (D-Bus's autolaunch) writes a profile of its own, with no such part.
if ((instructions)); then
    # count NAME PROGRAM [FOLDER [ARGUMENTS...]]: PROGRAM started in FOLDER (default: the scratch
    # folder) with the arguments.
    count() {
        (cd "${3:-$scratch}" && "$probe" paint "Эрудион 2012" 80 56 0 -- valgrind --tool=callgrind \
            --callgrind-out-file="$scratch/$1.%p" \
            --dump-after='QWidgetRepaintManager::paintAndFlush*' "$2" "${@:4}" >/dev/null 2>"$scratch/$1.log") ||
            { echo "$1 never showed the title picture under callgrind" >&2; exit 1; }
        awk '/^summary:/ {print $2; exit}' "$scratch/$1".*.1
    }
    floor_ir=$(count floor "$floor")
    ours_ir=$(count erudion "$erudion")
    set_ir=$(count with-set "$erudion" "$scratch/with-set")
    printf 'instructions until the first paint: floor %d, erudion %d: %.3f x\n' \
        "$floor_ir" "$ours_ir" "$(echo "$ours_ir / $floor_ir" | bc -l)"
    printf 'instructions until the first paint: erudion with a riddle set %d: %.3f x the floor (goal <= 1.1)\n' \
        "$set_ir" "$(echo "$set_ir / $floor_ir" | bc -l)"
    # Exam mode's backdrop comes after the title's first paint: it costs the paint nothing.
    exam_ir=$(count exam "$erudion" "$scratch" --exam)
    printf 'instructions until the first paint: erudion --exam %d: %.3f x erudion (goal <= 1.02)\n' \
        "$exam_ir" "$(echo "$exam_ir / $ours_ir" | bc -l)"
fi

if ((drift > 0)); then
    "$erudion" &
    pids+=($!)
    title=$(xdotool search --sync --onlyvisible --name '^Эрудион 2012$' | head -1)
    xdotool mousemove --window "$title" 291 545 click 1
    registration=$(xdotool search --sync --onlyvisible --name '^Регистрация участника' | head -1)
    xdotool mousemove --window "$registration" 162 124 click 1
    xdotool search --sync --onlyvisible --name '^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$' >/dev/null
    bash -c 'while :; do :; done' &
    pids+=($!)
    echo "clock drift over $drift minutes, one core kept busy:"
    "$probe" clock $((drift * 60))
fi
