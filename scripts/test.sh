#!/usr/bin/env bash
# Installs what is needed, builds everything with address and undefined-behaviour sanitizers and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${KIVOCPS_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVOCPS_SANITIZE=ON -DKIVOCPS_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"${KIVOCPS_JOBS:-$(nproc)}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"${KIVOCPS_JOBS:-$(nproc)}"
