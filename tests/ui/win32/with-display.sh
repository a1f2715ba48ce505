#!/usr/bin/env bash
# Runs a Windows program under Wine on a desktop of its own (Xvfb and openbox, see
# wine-desktop.sh) and passes its status on.
#   with-display.sh PREFIX PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../qt/xvfb.sh"
source "$(dirname "$0")/wine-desktop.sh"
prefix=$1
shift
scratch=$(mktemp -d)
pids=()
cleanup() {
    stop_wine_desktop
    stop_own "${pids[@]}"
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
start_wine_desktop "$scratch" "$prefix"
wine "$@"
