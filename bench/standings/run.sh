#!/usr/bin/env bash
# Standings benchmark: 100 schools x 1,000 lines, ranked and printed by erudion-standings, side by
# side with the floor `iconv -f WINDOWS-1251 -t UTF-8 | sort` over the same files.
# Usage: bench/standings/run.sh [PATH_TO_ERUDION_STANDINGS] [SCHOOLS] [LINES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build-standings/programs/standings/erudion-standings}
schools=${2:-100}
lines=${3:-1000}
[ -x "$program" ] || { echo "no program at $program: build the erudion-standings target" >&2; exit 2; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
python3 "$here/make_results.py" "$data" "$schools" "$lines"
total=$((schools * lines))
mapfile -t files < <(find "$data" -name 'res_*.txt' | sort)

ours="'$program' '$data' >/dev/null"
floor="iconv -f WINDOWS-1251 -t UTF-8 ${files[*]} | LC_ALL=C sort >/dev/null"
floor_utf8="iconv -f WINDOWS-1251 -t UTF-8 ${files[*]} | LC_ALL=C.UTF-8 sort >/dev/null"
"$program" "$data" >/dev/null  # exit status 0: every generated line is read

source "$here/best.sh"

t_ours=$(best 7 "$ours")
t_floor=$(best 7 "$floor")
t_floor_utf8=$(best 7 "$floor_utf8")
row() { printf '%-44s %8.3f s %12.0f lines/s\n' "$1" "$2" "$(echo "$total / $2" | bc -l)"; }
echo "$schools schools x $lines lines = $total lines, best of 7 runs"
row "erudion-standings (ranked, table printed)" "$t_ours"
row "iconv | sort (LC_ALL=C)" "$t_floor"
row "iconv | sort (LC_ALL=C.UTF-8)" "$t_floor_utf8"
printf 'erudion-standings / floor (C): %.2fx\n' "$(echo "$t_ours / $t_floor" | bc -l)"
