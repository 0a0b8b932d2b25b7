#!/usr/bin/env bash
# Builds the game and starts it in a window, with a local content server on 127.0.0.1:8080
# serving server/ (the catalogue, the packs on sale, icons, event configuration and remote
# values), so buying a pack works on a fresh machine. The server stops with the game.
# Without a display it says so and plays a short scripted walk headless instead, on a fresh
# data folder each run, writing screenshots to a folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target glimmo glimmo-dev

# The committed content-server folder's addresses all name this port.
PORT=8080
RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/glimmo-run.XXXXXX")
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$BUILD_DIR/glimmo-dev" serve server --port "$PORT" --quiet > "$RUN_DIR/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 50); do
  grep -q '^serving' "$RUN_DIR/server.log" 2>/dev/null && break
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    SERVER_PID=""
    echo "The content server did not start: $(cat "$RUN_DIR/server.log")"
    echo "The built-in packs still play; the packs on sale need a server on 127.0.0.1:$PORT."
    break
  fi
  sleep 0.1
done
[ -n "$SERVER_PID" ] && echo "Content server: http://127.0.0.1:$PORT/ (server/)"

SETTINGS="$RUN_DIR/settings.json"
cat > "$SETTINGS" <<JSON
{
  "content_server_url": "http://127.0.0.1:$PORT/",
  "remote_config_url": "http://127.0.0.1:$PORT/remote.json",
  "connectivity_probe_url": "http://127.0.0.1:$PORT/config.json"
}
JSON

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD_DIR/glimmo" --settings "$SETTINGS" "$@" || status=$?
  exit $status
fi
SHOTS=${GLIMMO_SCREENSHOT_DIR:-$PWD/screenshots/walk}
mkdir -p "$SHOTS"
echo "No display found: playing a short scripted walk headless instead."
echo "Screenshots go to $SHOTS"
export SDL_AUDIODRIVER=dummy
"$BUILD_DIR/glimmo" --headless --data-dir "$RUN_DIR/walk-data" --settings "$SETTINGS" \
  --script scripts/walk.txt --screenshot-dir "$SHOTS" "$@" || status=$?
exit $status
