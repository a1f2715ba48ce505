#!/usr/bin/env bash
# «Прерванный забег» with 30 journals in the folder: how long the start-up's search for runs takes
# (before the title screen), how soon the offer is painted after the title screen's first paint
# (goal: within 200 ms), and how soon the stage screen is painted after «Продолжить» (goal:
# within one frame, 16.7 ms at 60 Hz). Each run is a fresh process on a fresh X server (Xvfb,
# openbox); medians and maxima of N runs are printed.
#
# Usage: bench/resume/run.sh [--build DIR] [--runs N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build
runs=15
while (($#)); do
    case $1 in
        --build) build=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
bench=$(cd "$build" && pwd)/bench/resume/erudion_bench_resume
[ -x "$bench" ] || { echo "missing $bench: build the erudion_bench_resume target" >&2; exit 2; }
pids=()
scratch=$(mktemp -d)
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$scratch"' EXIT
source "$here/../../tests/ui/qt/xvfb.sh"
start_xvfb "$scratch/xvfb.log"
start_openbox "$scratch/openbox.log"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$scratch
for ((i = 0; i < runs; i++)); do "$bench"; done >"$scratch/times"
summary() {
    sort -n | awk '{v[NR] = $1} END {printf "median %.1f ms, max %.1f ms", v[int((NR + 1) / 2)], v[NR]}'
}
echo "runs: $runs, 30 journals (1 offered, 19 stale of other PCs, 10 fresh of other PCs)"
echo "search for runs at start-up:      $(cut -d' ' -f1 "$scratch/times" | summary)"
echo "title painted -> offer painted:   $(cut -d' ' -f2 "$scratch/times" | summary)  (goal 200 ms)"
echo "«Продолжить» -> stage painted:    $(cut -d' ' -f3 "$scratch/times" | summary)  (goal 16.7 ms)"
echo "  of which the program's handling: $(cut -d' ' -f4 "$scratch/times" | summary)"
