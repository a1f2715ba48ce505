#!/usr/bin/env bash
# Installs what is missing, builds, and starts the quiz in the current folder (results files
# land in the folder the quiz is started from).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
exec "$here/build/programs/erudion/erudion"
