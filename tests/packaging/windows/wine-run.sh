#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix, which is made on first use
# (`wineboot -i`, about 20 s) and then reused; the wine server is kept running between programs
# so that each later start takes a fraction of a second.
#
#   wine-run.sh PREFIX PROGRAM [ARGS...]
#   wine-run.sh --unprivileged PREFIX PROGRAM [ARGS...]
#   wine-run.sh --stdin PREFIX PROGRAM [ARGS...]
#
# --stdin: the program reads this script's standard input (else it reads nothing: /dev/null).
# --unprivileged: when run as root, runs PROGRAM as user nobody (copied to a folder of its own,
# with a prefix of its own), so that file permissions bind as for a teacher's account: Wine run
# by root writes to read-only files and folders.
#
# Wine runs as a Russian Windows with Tahoma (russian-windows.sh).
set -euo pipefail
source "$(dirname "$0")/russian-windows.sh"

unprivileged=0
if [ "${1:-}" = "--unprivileged" ]; then
  unprivileged=1
  shift
fi
input=/dev/null
if [ "${1:-}" = "--stdin" ]; then
  input=/dev/stdin
  shift
fi
prefix=$1
program=$2
shift 2

export WINEDEBUG=${WINEDEBUG:--all}
russian_windows_locale
# No Mono/Gecko installer prompts; no browser started on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"

run_as=()
if [ "$unprivileged" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  home=/tmp/erudion-wine-nobody-$(printf '%s' "$prefix" | md5sum | cut -c1-12)
  mkdir -p "$home"
  chown 65534:65534 "$home"
  install -o 65534 -g 65534 -m 0755 "$program" "$home/$(basename "$program")"
  program=$home/$(basename "$program")
  prefix=$home/prefix
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home")
fi
export WINEPREFIX=$prefix

# One first-time set-up at a time; the others wait for it.
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      # Without the lock's descriptor: Wine's background processes outlive this step.
      "${run_as[@]}" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$prefix.lock"
fi
add_tahoma "$prefix" "${run_as[@]}"
"${run_as[@]}" wineserver -p 120 </dev/null >/dev/null 2>&1 || true

# Wine's own background processes (services, devices) start with the first program and inherit
# its output: through files, they never hold the caller's pipes open (ctest would wait for
# them). The program's output is passed on when it has ended.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
"${run_as[@]}" wine "$program" "$@" <"$input" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit $status
