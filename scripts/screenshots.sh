#!/usr/bin/env bash
# Takes the README's pictures (docs/*.png) from real windows of a four-player game in progress.
# Uses the display in DISPLAY, or starts Xvfb for the time it takes.
#   scripts/screenshots.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target omens_shots omens_art omens-relay
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:97
    Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    sleep 1
fi
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$build/bin/omens_shots" --out docs "$@"
