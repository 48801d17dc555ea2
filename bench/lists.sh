#!/usr/bin/env bash
# The lists benchmark: bench/lists.sh [BUILD_DIR] [benchmark options...]
# Builds lists_bench and runs it on a display (Xvfb when there is none).
set -eu
BUILD=${1:-build}
shift || true
cmake --build "$BUILD" --target lists_bench -j "$(nproc)" >/dev/null
run=("$BUILD/bench/lists_bench" "$@")
if [ -n "${DISPLAY:-}" ]; then
    "${run[@]}"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
fi
