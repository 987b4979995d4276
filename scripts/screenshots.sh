#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots under Xvfb (SCALE=2: a HiDPI screen of twice the size).
# Usage: scripts/screenshots.sh [BUILD-FOLDER]   (default: build-dbg; needs test_app and test_views built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-dbg}
out=${SCREENSHOTS:-docs/screenshots}
display=:$((90 + RANDOM % 800))
scale=${SCALE:-1}
Xvfb "$display" -screen 0 $((1280 * scale))x$((800 * scale))x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
top=$PWD
case $out in /*) ;; *) out=$top/$out ;; esac
for suite in app views; do
  (cd "tests/$suite" && DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale KIVOCPS_SCREENSHOTS=$out \
    "$top/$build/tests/$suite/test_$suite" --gtest_filter='Screenshots.*')
done
