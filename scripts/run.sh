#!/usr/bin/env bash
# Installs what is needed, builds, installs into a staging prefix inside the build folder and starts
# the desktop program there. Arguments are passed to kivocps (see kivocps --help). Without a --cable
# argument it starts on the demo radio of the 19-channel UHF display model, so that Read and Write work
# without a radio; the window says so, and plugging in a programming cable ends the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${KIVOCPS_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVOCPS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${KIVOCPS_JOBS:-$(nproc)}"
cmake --install "$build" --prefix "$build/stage" >/dev/null
case " $* " in
  *" --cable"*) exec "$build/stage/bin/kivocps" "$@" ;;
  *) exec "$build/stage/bin/kivocps" --cable "sim:demo:Q5 UHF Display 19 Channels" "$@" ;;
esac
