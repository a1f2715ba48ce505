#!/usr/bin/env bash
# Runs a test program as an ordinary user: as is when not run by root; when run by root, as user
# nobody (from a copy in a folder of its own, as the build tree may be closed to others), so that
# file permissions bind as for a teacher's account. Root may write anywhere.
#
#   as-user.sh PROGRAM [ARGS...]
set -euo pipefail
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
home=$(mktemp -d /tmp/erudion-as-user.XXXXXX)
trap 'rm -rf "$home"' EXIT
chmod 0755 "$home"
install -m 0755 "$program" "$home/"
cd "$home"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" "$home/$(basename "$program")" "$@"
