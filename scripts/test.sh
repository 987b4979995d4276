#!/usr/bin/env bash
# Installs what is needed, builds everything with address and undefined-behaviour sanitizers and
# runs every test; then builds the tests once more as a Release build (the optimiser's own faults and
# warnings, timing that only an optimised build has) and runs them again. Warnings are errors in both.
# KIVOCPS_TEST_RELEASE=0 leaves out the Release run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${KIVOCPS_JOBS:-$(nproc)}
build=${KIVOCPS_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVOCPS_SANITIZE=ON -DKIVOCPS_BUILD_TESTS=ON -DKIVOCPS_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$jobs"

if [ "${KIVOCPS_TEST_RELEASE:-1}" != 0 ]; then
  release=${KIVOCPS_RELEASE_BUILD:-build-release}
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVOCPS_BUILD_TESTS=ON -DKIVOCPS_WERROR=ON >/dev/null
  cmake --build "$release" -j"$jobs"
  ctest --test-dir "$release" --output-on-failure -j"$jobs"
fi
