#!/usr/bin/env bash
# Builds everything and runs every test; prints CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-layers.sh
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
JOBS=${GLIMMO_JOBS:-$(nproc)}
# Warnings are errors: the build is warning-free and stays so.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMO_WERROR=ON > /dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
export SDL_AUDIODRIVER=dummy
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 300
