#!/usr/bin/env bash
# Builds the Debian package from a Release build of its own in ./build-package (no tests), its
# programs stripped: build-package/erudion_<version>-1_amd64.deb. JOBS: parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}"
(cd build-package && cpack -G DEB)
