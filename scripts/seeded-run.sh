#!/usr/bin/env bash
# Plays fixed walks headless with a fixed random seed and a fixed clock, one for a mode of each
# kind (tap markers, rubbing, robots, the puck): the tutorial level, the main screen, a pack's
# level and the settings dialog. Writes the screenshots and the analytics lines of every walk
# into OUT_DIR, so two builds can be compared byte for byte:
#   scripts/seeded-run.sh /tmp/a && (other build) scripts/seeded-run.sh /tmp/b && diff -r /tmp/a /tmp/b
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:?usage: scripts/seeded-run.sh OUT_DIR}
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy

run_walk() { # name mode-number picture-actions...
  local name=$1 mode=$2 actions=$3
  # No remote config: a content server that happens to run on this machine must not change the walk.
  echo "{\"random_seed\": 20261225, \"remote_config_url\": \"\", \"remote_overrides\": {\"glimmo_default_game_mode\": $mode}}" > "$WORK/$name.json"
  cat > "$WORK/$name.txt" <<SCRIPT
set clock 2026-12-21T10:00
ready
wait 1.2
shot $name-0-introduction.png
press Game/Tutorial/Blocker 20 20
wait 0.5
$actions
wait 0.5
shot $name-1-tutorial.png
solve
wait 1.5
shot $name-2-solved.png
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 1
shot $name-3-main.png
tap Main/Row/Content/Card1/Face
wait 0.8
tap Main/Progress/Panel/Play
wait 1.2
$actions
wait 0.5
tap Game/Chars/Tile0
wait 0.3
tap Game/Chars/Tile1
wait 0.6
shot $name-4-level.png
tap Game/Header/BackAndPack/Back
wait 1
tap Main/Header/TitleAndSetting/Settings
wait 0.6
shot $name-5-settings.png
back
wait 0.5
quit
SCRIPT
  mkdir -p "$WORK/data-$name"
  echo 5eed5eed5eed5eed > "$WORK/data-$name/analytics_device_id" # the install's id, fixed too
  "$BUILD_DIR/glimmo" --headless --data-dir "$WORK/data-$name" --settings "$WORK/$name.json" \
    --script "$WORK/$name.txt" --screenshot-dir "$OUT" > "$WORK/$name.log" 2>&1 ||
    { echo "$name: the walk stopped:"; tail -5 "$WORK/$name.log"; return 1; }
  for f in "$WORK/data-$name"/*.jsonl; do cp "$f" "$OUT/$name-$(basename "$f")"; done
}

TAPS=$'press Game/Picture/Image 140 380\nwait 0.7\npress Game/Picture/Image 360 300\nwait 0.7\npress Game/Picture/Image 250 150\nwait 0.7'
run_walk clicks 0 "$TAPS"
run_walk erasure 1 $'drag Game/Picture/Image 80 120 430 400 0.8\ndrag Game/Picture/Image 100 420 420 90 0.8'
run_walk vacuum 2 "$TAPS"$'\nwait 3'
run_walk puck 7 $'down Game/Picture/Image 256 256\nmove 200 120\nwait 0.2\nup\nwait 1.5'
ls "$OUT" | wc -l
