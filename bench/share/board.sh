#!/usr/bin/env bash
# The live board's refresh with 30 run journals (erudion_bench_board's "share" folder: 30
# journals, some rewritten between two refreshes as the quizzes rewrite them, beside 5 results
# files), on the test bed of tests/share, in three places:
#   server: on the host, in the folder smbd shares (a board on the school's server);
#   mount:  in a guest, through its CIFS mount of that folder (a board on a PC at the projector);
#   local:  in the same guest, in its own memory-backed /tmp, for comparison.
#   BUILD_DIR=build bash bench/share/board.sh [REFRESHES (100)]
# Needs what the bed needs (root, KVM; ERUDION_SHARE_ACCEL=tcg for qemu's emulator, under which
# the guest's times are many times those under KVM).
source "$(dirname "$0")/../../tests/share/bed-lib.sh"
refreshes=${1:-100}
bench=bench/board/erudion_bench_board
[ -x "$BUILD_DIR/$bench" ] || fail "build the benchmark first (erudion_bench_board)"
bed_start
bed_guest a 0
bed_wait_ready a
echo "--- server: the host's shared folder"
mkdir -p "$SHARE_PATH/server"
"$BUILD_DIR/$bench" "$refreshes" 0 "$SHARE_PATH/server" share
rm -rf "$SHARE_PATH/server"
echo "--- mount: through the guest's CIFS mount"
# Under qemu's emulator a refresh through the mount takes seconds: up to 10 minutes each.
on a mount "mkdir -p /share/mount && /build/$bench $refreshes 0 /share/mount share"
wait_on a mount 6000 || fail "the bench in the guest failed"
echo "--- local: the guest's own /tmp"
on a local "mkdir -p /tmp/local && /build/$bench $refreshes 0 /tmp/local share"
wait_on a local 6000 || fail "the bench in the guest failed"
shut_down a
