#!/usr/bin/env bash
# A save and the live board's refresh on the Samba share of the test bed (tests/share), against
# the same in the guest's own memory-backed /tmp: one guest, the bench programs of the build
# folder run inside it.
#   BUILD_DIR=build bash bench/share/measure.sh [SAVES (300)] [REFRESHES (30)]
# Needs what the bed needs (root, KVM; ERUDION_SHARE_ACCEL=tcg for qemu's emulator, whose times
# are many times those under KVM).
source "$(dirname "$0")/../../tests/share/bed-lib.sh"
saves=${1:-300}
refreshes=${2:-30}
bed_start
save=/build/bench/results/erudion_bench_save
board=/build/bench/board/erudion_bench_board
[ -x "$BUILD_DIR/bench/results/erudion_bench_save" ] && [ -x "$BUILD_DIR/bench/board/erudion_bench_board" ] ||
    fail "build the benchmarks first (erudion_bench_save, erudion_bench_board)"
bed_guest a 0
bed_wait_ready a
run_on a save-share "$save /share $saves"
run_on a save-local "$save /tmp $saves"
run_on a board-share "mkdir -p /share/board && $board $refreshes 0 /share/board today"
run_on a board-local "mkdir -p /tmp/board && $board $refreshes 0 /tmp/board today"
shut_down a
