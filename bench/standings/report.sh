#!/usr/bin/env bash
# The jury's report over 300 schools x 1,000 runs (each with its results line and its protocol
# record), beside the standings' own time on the same folder: the report is to take under 1 s
# and within 2x the standings.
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

source "$here/best.sh"

t_report=$(best 5 "'$program' --report '$data/results' --out '$data/report.html'")
t_standings=$(best 5 "'$program' '$data/results' >/dev/null")
echo "$schools schools x $runs runs = $((schools * runs)) records, best of 5 runs"
printf '%-44s %8.3f s\n' "erudion-standings --report" "$t_report"
printf '%-44s %8.3f s\n' "erudion-standings (ranked, table printed)" "$t_standings"
printf 'report / standings: %.2fx\n' "$(echo "$t_report / $t_standings" | bc -l)"
