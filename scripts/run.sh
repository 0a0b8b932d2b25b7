#!/usr/bin/env bash
# Builds the game and starts it in a window. Without a display it says so and plays a short
# scripted walk headless instead, writing screenshots to a folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target glimmo glimmo-dev
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/glimmo" "$@"
fi
SHOTS=${GLIMMO_SCREENSHOT_DIR:-$PWD/screenshots/walk}
mkdir -p "$SHOTS"
echo "No display found: playing a short scripted walk headless instead."
echo "Screenshots go to $SHOTS"
export SDL_AUDIODRIVER=dummy
exec "$BUILD_DIR/glimmo" --headless --data-dir "$PWD/build/walk-data" \
  --script scripts/walk.txt --screenshot-dir "$SHOTS" "$@"
