#!/usr/bin/env bash
# The silent installer under Wine where it cannot complete: a results folder on a drive the PC
# does not have or whose name a file takes, a program folder this account may not write to, and
# a reinstall while the installed quiz is running. Each ends with exit code 2, the reason as the
# log's last line (%TEMP%\erudion-setup.log), and nothing half-installed: no program file, no
# shortcut, no registry key, no uninstall entry, no new folder; a refused reinstall leaves the
# installed files as they were. A good silent install, and the reinstall once the quiz has
# ended, exit with 0.
#   installer_refusals_test.sh SETUP.exe PREFIX
# Run by root, Wine runs as user nobody (file permissions bind only for a user who is not
# root, as for a teacher's account), in a folder and prefix of its own: under PREFIX, or, for
# root, in a new folder under /tmp (the build folder may be one nobody cannot reach, such as a
# clone in /root), removed at the end.
set -euo pipefail
source "$(dirname "$0")/russian-windows.sh"
source "$(dirname "$0")/../../support/own-processes.sh"
russian_windows_locale
setup_built=$(realpath "$1")
home=$(realpath -m "$2")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

run_as=()
scratch_home=""
if [ "$(id -u)" -eq 0 ]; then
    scratch_home=$(mktemp -d /tmp/erudion-installer-refusals.XXXXXX)
    chmod 0755 "$scratch_home"
    home=$scratch_home/home
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home")
fi
pids=()
cleanup() {
    exec 7>&- 2>/dev/null || true
    stop_own "${pids[@]}"
    # The prefix is this test's own: ending its programs ends nothing else.
    "${run_as[@]}" wineserver -k >/dev/null 2>&1 || true
    [ -z "$scratch_home" ] || rm -rf "$scratch_home"
}
trap cleanup EXIT
export WINEPREFIX=$home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"
# A PC the quiz was never installed on: a new prefix every time (an earlier run's programs ended
# first, or they would write into it while it is removed).
[ ! -d "$WINEPREFIX" ] || "${run_as[@]}" wineserver -k </dev/null >/dev/null 2>&1 || true
rm -rf "$home"
mkdir -p "$home"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$home"
setup=$home/setup.exe
cp "$setup_built" "$setup"
chmod 0644 "$setup"
"${run_as[@]}" wineboot -i </dev/null >/dev/null 2>&1 || true
"${run_as[@]}" wineserver -w </dev/null >/dev/null 2>&1 || true
[ -f "$WINEPREFIX/system.reg" ] || fail "no Wine prefix made in $WINEPREFIX"

drive_c=$WINEPREFIX/drive_c
user_dir=$(ls -d "$drive_c"/users/* | grep -v '/Public$' | head -1)
log=$user_dir/Temp/erudion-setup.log
program_dir="$drive_c/Program Files/Erudion"
results_dir="$drive_c/users/Public/Documents/Эрудион"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
desktop="$drive_c/users/Public/Desktop"

# Runs the installer silently: setup NAME ARGS...; its exit code in $status, the log's last line
# in $reason.
setup() {
    local name=$1
    shift
    rm -f "$log"
    status=0
    "${run_as[@]}" wine "$setup" /S "$@" </dev/null >"$home/$name.out" 2>&1 || status=$?
    [ -f "$log" ] || fail "$name: no log $log"
    reason=$(iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r' | tail -1)
}

registry_has() { "${run_as[@]}" wine reg query "$1" </dev/null >/dev/null 2>&1; }

# Nothing of an installation: nothing_installed NAME FOLDER...(that must not be there)
nothing_installed() {
    local name=$1 path
    shift
    for path in "$program_dir" "$results_dir" "$@"; do
        [ ! -e "$path" ] || fail "$name: left $path: $(ls -A "$path" 2>/dev/null)"
    done
    for path in "$start_menu/Эрудион.lnk" "$start_menu/Эрудион - таблица мест.lnk" \
        "$start_menu/Эрудион - табло.lnk" "$desktop/Эрудион.lnk"; do
        [ ! -e "$path" ] || fail "$name: left the shortcut $path"
    done
    ! registry_has 'HKLM\Software\Erudion' || fail "$name: left the key Software\\Erudion"
    ! registry_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Erudion' ||
        fail "$name: left the uninstall entry"
}

# A drive letter the prefix does not have.
missing=""
for letter in d e f g h i j k l m n o p q r s t u v w x y; do
    if [ ! -e "$WINEPREFIX/dosdevices/$letter:" ]; then
        missing=${letter^^}
        break
    fi
done
[ -n "$missing" ] || fail "no free drive letter in $WINEPREFIX/dosdevices"
printf 'не папка\r\n' >"$drive_c/результаты.txt"
# A folder that only root may write to.
mkdir -m 0555 "$drive_c/locked"

# name | arguments | the log's last line
cases=(
    "results folder on a missing drive|/RESULTS=$missing:\\Результаты|Установка не выполнена: Папку результатов «$missing:\\Результаты» не удалось создать (нет такого диска или нет доступа)."
    "results folder that is a file|/RESULTS=C:\\результаты.txt|Установка не выполнена: Папка результатов «C:\\результаты.txt» не создана: это имя занято файлом."
    "results folder in a folder not writable|/RESULTS=C:\\locked\\Результаты|Установка не выполнена: Папку результатов «C:\\locked\\Результаты» не удалось создать (нет такого диска или нет доступа)."
    "results folder not writable|/RESULTS=C:\\locked|Установка не выполнена: В папку результатов «C:\\locked» нельзя записать файл."
    "program folder in a folder not writable|/D=C:\\locked\\Erudion|Установка не выполнена: Папку программы «C:\\locked\\Erudion» не удалось создать."
    "program folder not writable|/D=C:\\locked|Установка не выполнена: В папку программы «C:\\locked» нельзя записать файлы (нет доступа)."
)
for case in "${cases[@]}"; do
    IFS='|' read -r name argument expected <<<"$case"
    setup "$name" "$argument"
    [ "$status" = 2 ] || fail "$name: exit code $status, not 2 (log: $reason)"
    [ "$reason" = "$expected" ] || fail "$name: the log ends with «$reason», not «$expected»"
    nothing_installed "$name" "$drive_c/locked/Erudion"
    [ -z "$(ls -A "$drive_c/locked")" ] || fail "$name: files left in C:\\locked"
    echo "$name: exit code 2, «${reason#Установка не выполнена: }», nothing installed"
done

# A good silent install.
setup "good install"
[ "$status" = 0 ] || fail "good install: exit code $status (log: $reason)"
[ "$reason" = "Установка выполнена." ] || fail "good install: the log ends with «$reason»"
for f in erudion.exe erudion-standings.exe erudion-riddles.exe README-ru.txt uninstall.exe; do
    [ -f "$program_dir/$f" ] || fail "good install: not installed: $f"
done
[ -d "$results_dir" ] || fail "good install: no results folder"
[ -f "$start_menu/Эрудион.lnk" ] || fail "good install: no shortcut"
registry_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Erudion' ||
    fail "good install: no uninstall entry"
echo "good install: exit code 0"

# A reinstall while the installed quiz runs (`--set-master-answer`, waiting for its line on a
# pipe this script holds open): refused before a file is touched.
printf 'the earlier installation\r\n' >"$program_dir/README-ru.txt"
cp "$program_dir/erudion.exe" "$home/erudion.exe.before"
mkfifo "$home/answer"
chmod 0666 "$home/answer"
"${run_as[@]}" wine "$program_dir/erudion.exe" --set-master-answer <"$home/answer" \
    >"$home/quiz.out" 2>&1 &
pids+=($!)
exec 7>"$home/answer"
uid=$(id -u)
[ "$uid" -ne 0 ] || uid=65534
for _ in $(seq 300); do
    pgrep -u "$uid" -f 'Erudion.erudion\.exe' >/dev/null && break
    sleep 0.1
done
pgrep -u "$uid" -f 'Erudion.erudion\.exe' >/dev/null || fail "the installed quiz did not start"
setup "reinstall while the quiz runs"
expected="Установка не выполнена: Программа «erudion.exe» запущена на этом компьютере (или её файл занят). Закройте её и запустите установку снова."
[ "$status" = 2 ] || fail "reinstall while the quiz runs: exit code $status, not 2 (log: $reason)"
[ "$reason" = "$expected" ] || fail "reinstall while the quiz runs: the log ends with «$reason»"
[ "$(cat "$program_dir/README-ru.txt")" = $'the earlier installation\r' ] ||
    fail "reinstall while the quiz runs: README-ru.txt replaced"
cmp "$home/erudion.exe.before" "$program_dir/erudion.exe" ||
    fail "reinstall while the quiz runs: erudion.exe changed"
for f in erudion.exe erudion-standings.exe erudion-riddles.exe README-ru.txt uninstall.exe; do
    [ -f "$program_dir/$f" ] || fail "reinstall while the quiz runs: $f gone"
    [ ! -e "$program_dir/$f.old" ] || fail "reinstall while the quiz runs: $f.old left"
done
echo "reinstall while the quiz runs: exit code 2, the installed files as they were"

# The quiz ends (its input ends); the reinstall then completes.
exec 7>&-
wait "${pids[@]}" || true
pids=()
setup "reinstall after the quiz ended"
[ "$status" = 0 ] || fail "reinstall after the quiz ended: exit code $status (log: $reason)"
cmp "$program_dir/README-ru.txt" "$(dirname "$setup_built")/package-stage/README-ru.txt" ||
    fail "reinstall after the quiz ended: README-ru.txt not the new one"
echo "reinstall after the quiz ended: exit code 0"
