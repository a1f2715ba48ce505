#!/bin/bash
# The board's window tests (BOARD_WINDOW_TESTS) on a private X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../ui/qt/xvfb.sh"
pids=()
scratch=$(mktemp -d)
trap 'stop_own "${pids[@]}"; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
start_xvfb "$scratch/xvfb.log"
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$BOARD_WINDOW_TESTS" "$@"
