#!/usr/bin/env bash
# The live board while three PCs play on the share. PCs a (its clock five minutes behind the
# server's), b (four minutes ahead) and c each play a run in the results folder, a stage every
# few seconds, the journal written as the quiz writes it. Two boards read the folder: one on the
# host, over the folder smbd shares (the school's server, where the folder is), and one on PC d,
# whose clock is three minutes ahead, through its CIFS mount (a PC at the projector).
#  1. Each PC's row shows «в игре» and the stage it is on, on both pages, as it plays.
#  2. a is switched off (its qemu killed) at stage 4: on each page its row says «нет связи» only
#     on the pages written more than 60 s after its journal was last written (by the server's
#     clock, which stamps both the journal's and the host's page's times), and does so within a
#     few seconds of it; b and c stay «в игре».
#  3. b and c leave with «Выход»: their rows say «досрочно», the results file holds their two
#     lines and nothing else; a's journal and lock are left, as a dead PC leaves them.
source "$(dirname "$0")/bed-lib.sh"
bed_start
pc=/build/${SHARE_PC#"$BUILD_DIR"/}
page_reader=$bed_dir/../programs/standings/board_page.py
results=$SHARE_PATH/res_27.txt
bed_guest a -300
bed_guest b 240
bed_guest c 0
bed_guest d 180
for g in a b c d; do bed_wait_ready "$g"; done

host_page=$bed/board.html
guest_page=$bed/d/ctl/board.html
"$BOARD" --live --no-open --out "$host_page" "$SHARE_PATH" >"$bed/board.out" 2>"$bed/board.err" &
board_pid=$!
on d board "$pc board /ctl/board.html"

# Every page either board writes, as it was written: "PAGE<TAB>MTIME<TAB>NAMES<TAB>STAGE<TAB>
# STATE" a row, in $bed/pages.log. The page is read from the one file opened, and its time is
# that file's (the host's clock: the guest's page is written through 9p by the host's kernel).
python3 - "$page_reader" "$bed/pages.log" "host=$host_page" "d=$guest_page" <<'PY' &
import os, sys, time
sys.path.insert(0, os.path.dirname(sys.argv[1]))
from board_page import read_page
class Bytes:
    def __init__(self, data): self.data = data
    def read_bytes(self): return self.data
pages = [a.split("=", 1) for a in sys.argv[3:]]
seen = {}
with open(sys.argv[2], "a", buffering=1) as log:
    while True:
        for label, path in pages:
            try:
                with open(path, "rb") as f:
                    mtime = os.fstat(f.fileno()).st_mtime_ns
                    data = f.read()
            except FileNotFoundError:
                continue
            if seen.get(label) == mtime:
                continue
            seen[label] = mtime
            for row in read_page(Bytes(data))["rows"]:
                c = row["cells"]
                log.write(f"{label}\t{mtime / 1e9:.3f}\t{c[1]}\t{c[5]}\t{c[7]}\n")
        time.sleep(0.1)
PY
sampler_pid=$!
stop_watchers() {
    kill "$sampler_pid" 2>/dev/null || true
    kill -INT "$board_pid" 2>/dev/null || true
}
trap 'status=$?; stop_watchers; (exit $status); bed_end' EXIT

# Whether PAGE (host or d) has shown NAMES on STAGE in STATE.
shown() { awk -F'\t' -v p="$1" -v n="$2" -v s="$3" -v st="$4" \
    '$1 == p && $3 == n && $4 == s && $5 == st { found = 1 } END { exit !found }' "$bed/pages.log"; }
# Waits until both pages have shown NAMES on STAGE in STATE.
wait_rows() {
    local page
    for page in host d; do
        for _ in $(seq 200); do
            shown "$page" "$@" && continue 2
            sleep 0.1
        done
        fail "the $page board has not shown $1 on stage $2, $3: $(grep -F "$1" "$bed/pages.log" |
            tail -3)" "$(cat "$bed/board.err" "$bed/d/ctl/out/board.out" 2>/dev/null)"
    done
}
# Waits until PC $1's run says line $2.
wait_said() {
    for _ in $(seq 600); do
        grep -qx "$2" "$bed/$1/ctl/out/play.out" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$1 did not say '$2': $(cat "$bed/$1/ctl/out/play.out" 2>/dev/null)"
}

for _ in $(seq 300); do [ -s "$host_page" ] && [ -s "$guest_page" ] && break; sleep 0.1; done
[ -s "$guest_page" ] || fail "d's board wrote no page: $(cat "$bed/d/ctl/out/board.out")"
on a play "$pc play 'Команда А' 8 27 20 5"
on b play "$pc play 'Команда Б' 9 27 15 8"
on c play "$pc play 'Команда В' 10 27 14 8"

# ---- 1. In play, stage after stage; a switched off (its qemu killed) once it is on stage 4.
for stage in 1 2 3 4; do
    [ "$stage" = 1 ] || wait_said a "stage $stage"
    [ "$stage" = 4 ] && power_off a
    wait_rows "Команда А" "$stage" playing
done
note "a's row on both boards: «в игре», stages 1 to 4 as it passed them; a switched off"
# Its journal as it was last written (the server sets a file's time within 2 s of a write).
sleep 3
a_journal=$(ls "$SHARE_PATH"/.erudion-a-*.run)
a_written=$(stat -c %.9Y "$a_journal")
grep -qx 'stage=4' "$a_journal" || fail "a's journal: $(cat "$a_journal")"
for stage in 1 2 3 4 5; do
    [ "$stage" = 1 ] || { wait_said b "stage $stage" && wait_said c "stage $stage"; }
    wait_rows "Команда Б" "$stage" playing
    wait_rows "Команда В" "$stage" playing
done
note "b's and c's rows on both boards: «в игре», stages 1 to 5 as they passed them"

# ---- 2. a's row: «нет связи» after 60 s, and not before.
for page in host d; do
    for _ in $(seq 900); do shown "$page" "Команда А" 4 lost && break; sleep 0.1; done
done
# Of each board, a's row on every page: lost only after 60 s, lost soon after, and b and c in
# play beside the first page that shows it lost.
for page in host d; do
    verdict=$(awk -F'\t' -v p="$page" -v w="$a_written" '
        $1 != p { next }
        $3 == "Команда А" { age[$2] = $2 - w; state[$2] = $5 }
        $3 != "Команда А" { other[$2] = other[$2] " " $5 }
        END {
            first = ""; last = ""
            for (t in state) {
                if (state[t] == "lost" && (first == "" || t + 0 < first + 0)) first = t
                if (state[t] == "playing" && age[t] > 0 && (last == "" || t + 0 > last + 0)) last = t
                if (state[t] == "lost" && age[t] <= 60) { print "lost at " age[t] " s"; exit }
            }
            if (first == "") { print "never lost"; exit }
            if (last == "" || age[last] < 55) { print "no page in play shortly before"; exit }
            if (last + 0 > first + 0) { print "in play again after lost"; exit }
            if (other[first] != " playing playing") { print "beside it:" other[first]; exit }
            printf "in play %.1f s, lost %.1f s after the journal was last written\n", age[last], age[first]
        }' "$bed/pages.log")
    [[ $verdict == in\ play* ]] || fail "the $page board, a's row: $verdict"
    lost_after=$(echo "$verdict" | awk '{print $6}')
    awk -v s="$lost_after" -v m="$([ "$page" = host ] && echo 65 || echo 68)" \
        'BEGIN { exit !(s <= m) }' || fail "the $page board, a's row: $verdict (too late)"
    note "the $page board: $verdict; b and c «в игре» beside it"
done

# ---- 3. b and c leave.
for g in c b; do
    out=$(wait_on "$g" play 1500) || fail "$g's run: $out"
    [ "$(tail -1 <<<"$out")" = saved ] || fail "$g's run: $out"
done
wait_rows "Команда В" 15 early
wait_rows "Команда Б" 16 early
wait_rows "Команда А" 4 lost
cmp <("$SHARE_PC" line-of "Команда В" 10 27 15 00:01:52 "   досрочно"
      "$SHARE_PC" line-of "Команда Б" 9 27 16 00:02:00 "   досрочно") "$results" ||
    fail "the results file differs: $(iconv -f CP1251 -t UTF-8 "$results")"
note "b and c left: «досрочно», their two lines"
stop_watchers
wait "$board_pid" || fail "the host's board ended with status $?: $(cat "$bed/board.err")"
[ ! -s "$bed/board.err" ] || fail "the host's board reported: $(cat "$bed/board.err")"
grep -q 'Табло остановлено' "$bed/board.out" || fail "the host's board: $(cat "$bed/board.out")"
for g in b c d; do shut_down "$g"; done
# The boards' probes of the folder's clock are gone with them; a's journal and lock are left,
# as a dead PC leaves them.
left=$(ls -A "$SHARE_PATH" | sed 's/-[0-9a-f]*\./-ID./' | tr '\n' ' ')
[ "$left" = ".erudion-a-ID.lock .erudion-a-ID.run res_27.txt " ] || fail "files left: $left"
echo "the live board on the share: «в игре» as each PC plays, «нет связи» 60 s after a PC died"
