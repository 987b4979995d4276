#!/usr/bin/env bash
# Installs what is needed, builds, installs into a staging prefix inside the build folder and starts
# the desktop program there. Arguments are passed to kivocps (see kivocps --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${KIVOCPS_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVOCPS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${KIVOCPS_JOBS:-$(nproc)}"
cmake --install "$build" --prefix "$build/stage" >/dev/null
exec "$build/stage/bin/kivocps" "$@"
