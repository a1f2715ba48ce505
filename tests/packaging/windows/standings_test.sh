#!/usr/bin/env bash
# erudion-standings.exe under Wine ranks a folder of results files to the same bytes as the Linux
# build: the CSV file, the page and the table on standard output, and the same exit status; and
# started with no argument (a double-click in Explorer) it ranks the folder it was started in and
# writes standings.csv, standings.html and diplomas.html there, again the same bytes (the
# diplomas' date, today's by each program's clock, aside). What it shows fits a
# console window of 80 columns (no line longer than 79 characters, as the classic console starts
# a new line after a full one), long team names too; "/?", "-h" and "--help" show the help.
#   standings_test.sh LINUX_PROGRAM WINE_RUN... WINDOWS_PROGRAM.exe
set -euo pipefail
linux=$1
shift
windows=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The fixture: results files of three PCs as the quiz writes them (Windows-1251, CR LF), with
# ties, every ending, a Cyrillic school number in a file name, a name that CSV must quote, a
# team whose names do not fit a console window in one line, a last line without its CR LF, and
# one line that cannot be read.
fixture=$scratch/results
add() {  # add FILE LINE... (the last line of a file given as "-LINE" has no line end)
    local file=$fixture/$1 line
    shift
    mkdir -p "$(dirname "$file")"
    for line in "$@"; do
        if [[ $line == -* ]]; then
            printf '%s' "${line#-}"
        else
            printf '%s\r\n' "$line"
        fi
    done | iconv -f UTF-8 -t CP1251 >>"$file"
}
add pc1/res_27.txt \
    "Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно" \
    "Команда \"Ёж\"; <лучшие> & Co  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно" \
    "Петров Илья, Орлова Вера  8  27 - Эрудион не начат"
add pc2/res_27.txt \
    "Сидорова  Анна  9  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!" \
    "Кузнецов  10  27  Этап №12  Время:00:41:07   досрочно" \
    "Иванова Мария Петровна, Сидоров Пётр Алексеевич, Ли Ян  10 А класс  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!" \
    "      Этап №  Время:   Время истекло!"
add "pc2/лицей/res_лицей № 2.txt" \
    "Ли  8  лицей № 2  Этап №Эрудион завершен  Время:00:40:00   досрочно" \
    "Ким   8  лицей № 2  Этап №20  Время:00:59:00   Время истекло!" \
    "-Ан  7  лицей № 2  Этап №3  Время:00:05:00   досрочно"
add pc3/res_5.txt \
    "Смирнов  11 Б  5  Этап №1  Время:00:00:00   досрочно" \
    "Эта строка не из Эрудиона" \
    "Волкова  11 Б  5  Этап №7  Время:00:31:15   Время истекло!"
printf 'not results\r\n' >"$fixture/pc3/notes.txt"

# Runs a program in the fixture's parent folder: run NAME PROGRAM... ARGS...; keeps its output
# and exit status in $scratch/NAME.{out,status}.
run() {
    local name=$1 status=0
    shift
    (cd "$scratch" && "$@") >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
    echo "$status" >"$scratch/$name.status"
}
# The Windows program's output as text (in place of NAME.out and NAME.err), after checking that
# its bytes are those of that text in a redirected stream.
console_text=$(dirname "$0")/console_text.py
from_windows() {  # from_windows NAME
    local stream
    for stream in out err; do
        mv "$scratch/$1.$stream" "$scratch/$1.$stream.bytes"
        python3 "$console_text" decode <"$scratch/$1.$stream.bytes" >"$scratch/$1.$stream" ||
            fail "$1: standard $stream is not text in the console's code page"
        python3 "$console_text" encode <"$scratch/$1.$stream" | cmp -s - "$scratch/$1.$stream.bytes" ||
            fail "$1: standard $stream is not in the console's code page with CR LF"
    done
}
# The longest line of a file, in characters.
widest() { python3 -c 'import sys; print(max((len(l.rstrip("\r\n")) for l in open(sys.argv[1], encoding="utf-8")), default=0))' "$1"; }
fits() {  # fits WHAT FILE
    local width
    width=$(widest "$2")
    [ "$width" -le 79 ] || { cat "$2" >&2; fail "$1: a line of $width characters, wider than a console window"; }
}
same() {  # same WHAT FILE_A FILE_B
    cmp "$2" "$3" >/dev/null || { diff <(od -c "$2") <(od -c "$3") | head -20 >&2; fail "$1 differ"; }
}

for selection in "" "--school 27" "--class 8" "--school лицей № 2"; do
    args=()
    [ -n "$selection" ] && args=("${selection%% *}" "${selection#* }")
    run linux "$linux" "${args[@]}" --csv linux.csv --html linux.html results
    run windows "${windows[@]}" "${args[@]}" --csv windows.csv --html windows.html results
    from_windows windows
    [ -s "$scratch/linux.csv" ] || fail "the Linux build wrote no CSV ($selection): $(cat "$scratch/linux.err")"
    same "exit statuses ($selection)" "$scratch/linux.status" "$scratch/windows.status"
    same "CSV files ($selection)" "$scratch/linux.csv" "$scratch/windows.csv"
    same "pages ($selection)" "$scratch/linux.html" "$scratch/windows.html"
    same "tables ($selection)" "$scratch/linux.out" "$scratch/windows.out"
    fits "table ($selection)" "$scratch/windows.out"
    echo "same bytes ($selection): exit status $(cat "$scratch/linux.status"), $(wc -c <"$scratch/linux.csv") bytes of CSV"
done

# Folder mode: no argument, started in the fixture folder itself.
run linux "$linux" --csv results/linux-standings.csv --html results/linux-standings.html \
    --diplomas --out results/linux-diplomas.html results
run folder bash -c 'cd results && exec "$@"' bash "${windows[@]}"
from_windows folder
[ "$(cat "$scratch/folder.status")" = 1 ] || fail "folder mode: exit status $(cat "$scratch/folder.status"), not 1 (one bad line)"
same "folder mode CSV" "$fixture/linux-standings.csv" "$fixture/standings.csv"
same "folder mode page" "$fixture/linux-standings.html" "$fixture/standings.html"
grep -q 'Папка с результатами: ' "$scratch/folder.out" || fail "folder mode does not name the folder"
grep -q 'standings.html' "$scratch/folder.out" || fail "folder mode does not name the page"
undated() { sed '/<p class="date">/d' "$1"; }
grep -q '<section class="diploma' "$fixture/diplomas.html" || fail "folder mode: no diplomas"
same "folder mode diplomas" <(undated "$fixture/linux-diplomas.html") <(undated "$fixture/diplomas.html")
grep -q 'Дипломы для печати: diplomas.html' "$scratch/folder.out" ||
    fail "folder mode does not name the diplomas"
fits "folder mode" "$scratch/folder.out"
echo "folder mode: standings.csv, standings.html and diplomas.html written in the folder, same bytes"

# An empty folder: the error, and no files.
mkdir "$scratch/empty"
run empty bash -c 'cd empty && exec "$@"' bash "${windows[@]}"
from_windows empty
[ "$(cat "$scratch/empty.status")" = 2 ] || fail "empty folder: exit status $(cat "$scratch/empty.status")"
grep -q 'не найдено ни одного файла res_\*.txt' "$scratch/empty.err" || fail "empty folder: no error shown"
[ -z "$(ls "$scratch/empty")" ] || fail "empty folder: files written: $(ls "$scratch/empty")"
echo "empty folder: error shown, nothing written"

# Help: Windows' "/?" as well as "-h" and "--help"; not taken for a file, exit status 0.
for ask in "/?" -h --help; do
    run help "${windows[@]}" "$ask"
    from_windows help
    [ "$(cat "$scratch/help.status")" = 0 ] ||
        fail "$ask: exit status $(cat "$scratch/help.status"): $(cat "$scratch/help.err")"
    grep -q '^Использование: erudion-standings' "$scratch/help.out" || fail "$ask: no help shown"
    [ ! -s "$scratch/help.err" ] || fail "$ask: $(cat "$scratch/help.err")"
    fits "help ($ask)" "$scratch/help.out"
done
echo "help: shown for /?, -h and --help, exit status 0"
