#!/usr/bin/env bash
# Proves that the install scripts set up everything: runs .ci/run on a clean clone of this
# repository's HEAD inside a new Debian 12 root made with debootstrap (from Debian's package
# registry, with this machine's package sources), as root, with no display, then removes the
# root. Not part of .ci/run. Needs root; takes about as long as .ci/run plus the installs.
#   bash scripts/fresh-machine.sh [LOG]
# The log (default /var/tmp/erudion-fresh-<time>.log) keeps everything the run printed; the last
# line says whether it passed and how long it took. Exit status: that of .ci/run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/lib/apt.sh"
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine.sh: run it as root (debootstrap, chroot)" >&2; exit 2; }
install_missing_packages debootstrap git

log=${1:-/var/tmp/erudion-fresh-$(date +%Y%m%d-%H%M%S).log}
root=$(mktemp -d /var/tmp/erudion-fresh-root.XXXXXX)
# mktemp makes it 0700: as the root of a system it must be 0755, or tests that run as an
# ordinary user could not reach a single file.
chmod 755 "$root"
mounts=()
cleanup() {
  local i
  # Whatever the run left going inside the root (Wine's servers, X servers) goes first.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null || true
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
echo "fresh-machine.sh: new Debian 12 root in $root; log in $log"

started=$(date +%s)
{
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
  debootstrap bookworm "$root" "${mirror:-http://deb.debian.org/debian}"
  # The same package sources as a new machine of this kind (updates and security included).
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  git clone -q --no-local "$here" "$root/root/erudion"
} >"$log" 2>&1 || { echo "fresh-machine.sh: making the root failed; see $log" >&2; exit 1; }

mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount --rbind /dev "$root/dev" && mounts+=("$root/dev")
mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounts+=("$root/dev/shm")

status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/erudion && bash .ci/run' >>"$log" 2>&1 || status=$?
took=$(($(date +%s) - started))
verdict="passed"
[ "$status" -eq 0 ] || verdict="FAILED (exit $status)"
printf 'fresh-machine.sh: .ci/run %s in a new Debian 12 root; %d min %d s with the set-up\n' \
  "$verdict" $((took / 60)) $((took % 60)) | tee -a "$log"
echo "fresh-machine.sh: log in $log"
exit "$status"
