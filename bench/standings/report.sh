#!/usr/bin/env bash
# The jury's report over 300 schools x 1,000 runs (each with its results line and its protocol
# record), beside the standings' own time on the same folder: the report is to take under 1 s
# and within 2x the standings (the script exits 1 when it is not). Both are wall times: the load
# average beside them says how busy the computer was (run it on an idle one).
# Usage: bench/standings/report.sh [PATH_TO_ERUDION_STANDINGS] [SCHOOLS] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/programs/standings/erudion-standings}
schools=${2:-300}
runs=${3:-1000}
[ -x "$program" ] || { echo "no program at $program: build the erudion-standings target" >&2; exit 2; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
python3 "$here/make_protocols.py" "$data/results" "$schools" "$runs"
"$program" --report "$data/results" --out "$data/report.html"  # every record read

# The median wall and CPU (user + system) seconds of 5 runs of each, and the goal's check.
python3 - "$program" "$data" "$schools" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
program, data, schools, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def measure(args):
    walls, cpus = [], []
    for _ in range(5):
        start = time.monotonic()
        child = subprocess.Popen(args, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        walls.append(time.monotonic() - start)
        cpus.append(usage.ru_utime + usage.ru_stime)
        assert os.waitstatus_to_exitcode(status) == 0, args
    return statistics.median(walls), statistics.median(cpus)

load_before = os.getloadavg()[0]
report = measure([program, "--report", f"{data}/results", "--out", f"{data}/report.html"])
standings = measure([program, f"{data}/results"])
print(f"{schools} schools x {runs} runs = {schools * runs} records, medians of 5 runs; "
      f"{os.cpu_count()} processors, load average {load_before:.1f} before, "
      f"{os.getloadavg()[0]:.1f} after")
for name, (wall, cpu) in (("erudion-standings --report", report),
                          ("erudion-standings (ranked, table printed)", standings)):
    print(f"{name:<44} wall {wall:7.3f} s   CPU {cpu:7.3f} s")
print(f"report.html: {os.path.getsize(f'{data}/report.html') / 1e6:.1f} MB")
ratio = report[0] / standings[0]
met = report[0] < 1 and ratio <= 2
print(f"report / standings: {ratio:.2f}x; goal (under 1 s, within 2x): {'met' if met else 'NOT met'}")
sys.exit(0 if met else 1)
PY
