#!/usr/bin/env bash
# The quiz's peak memory (resident, VmHWM) in real windows under Xvfb: at the title screen and
# through a whole run (the 20 stages passed with the master answer, read at the final screen),
# with the built-in riddles, with a set of the largest pictures a set may hold (810 x 540 noise
# at quality 100), and with a set whose pictures declare 30000 x 30000 (refused: read when its
# message shows). Goal: no set costs more than 100 MB over the built-in riddles.
#
# Usage: bench/riddles/memory.sh [--build DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build
while (($#)); do
    case $1 in
        --build) build=$2; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
pictures=$build/bench/riddles/erudion_bench_big_pictures
setmaker=$build/tests/erudion-test-riddle-set
export ERUDION=$build/programs/erudion/erudion KEYWORDS=$build/tests/erudion-test-keywords
for f in "$ERUDION" "$KEYWORDS" "$pictures" "$setmaker"; do
    [ -x "$f" ] || { echo "missing $f: build erudion, the bench and the test tools in $build" >&2; exit 2; }
done

source "$here/../../tests/ui/qt/gui-lib.sh"
start_desktop

# The peak resident memory of the running program so far, in kB.
peak() { awk '/^VmHWM:/ {print $2}' "/proc/$erudion_pid/status"; }
mb() { echo "scale=1; $1 / 1024" | bc; }

# A folder with a riddle set of the given pictures (none: the built-in riddles).
folder() {
    local dir=$scratch/$1
    mkdir -p "$dir"
    if [ "$1" != built-in ]; then
        "$setmaker" make "$dir/riddles" "Набор для замера"
        "$pictures" "$dir/riddles" "$1"
    fi
    echo "$dir"
}

# Title screen and whole run; prints "title-kB run-kB".
whole_run_peaks() {
    local title_kb
    start_erudion "$1"
    wait_screen Form1 >/dev/null
    sleep 3  # every picture decoded by then
    title_kb=$(peak)
    register_and_start "Замер памяти" "27"
    pass_stages_with_master 1 20
    wait_screen Form23 >/dev/null
    echo "$title_kb $(peak)"
    kill "$erudion_pid"
    wait "$erudion_pid" 2>/dev/null || true
}

read -r builtin_title builtin_run < <(whole_run_peaks "$(folder built-in)")
read -r largest_title largest_run < <(whole_run_peaks "$(folder largest)")

start_erudion "$(folder huge)"
box=$(new_box "$window_wait")
sleep 1
huge_kb=$(peak)
close_box "$box"
until_ok 20 ended || fail "erudion still runs after refusing the set"
wait "$erudion_pid" 2>/dev/null || true  # it ends with status 1, having written nothing

printf '%-44s %12s %12s\n' "peak memory, MB" "title" "whole run"
printf '%-44s %12s %12s\n' "built-in riddles" "$(mb "$builtin_title")" "$(mb "$builtin_run")"
printf '%-44s %12s %12s\n' "20 pictures of 810 x 540, quality 100" "$(mb "$largest_title")" \
    "$(mb "$largest_run")"
printf '%-44s %12s %12s\n' "20 pictures declaring 30000 x 30000 (refused)" "$(mb "$huge_kb")" "-"
over=$(((largest_run > huge_kb ? largest_run : huge_kb) - builtin_run))
echo "the dearest set over the built-in riddles: $(mb "$over") MB (goal <= 100)"
