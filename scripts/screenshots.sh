#!/usr/bin/env bash
# Renders the README's screenshots headless: the main screen, a dialog, and a level in each
# reveal mode (the default mode is forced through the settings file). Writes docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
if [ ! -x "$BUILD_DIR/glimmo" ] || [ ! -x "$BUILD_DIR/glimmo-dev" ]; then
  bash scripts/deps.sh
  [ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target glimmo glimmo-dev
fi
OUT=docs/screenshots
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy

MODES=(Clicks LimitedErasure Vacuum Cars Grid Cleaner Puzzle Puck)
for i in "${!MODES[@]}"; do
  mode=${MODES[$i]}
  echo "{\"remote_overrides\": {\"glimmo_default_game_mode\": $i}}" > "$WORK/settings-$i.json"
  {
    # The mode's introduction in the tutorial level, ended by a press beside the picture; then
    # past the tutorial level, into the first level of a built-in pack.
    echo "ready"
    echo "wait 1.8"
    echo "shot intro-$(printf '%d' "$i")-$mode.png"
    echo "press Game/Tutorial/Blocker 20 20"
    echo "wait 0.5"
    echo "solve"
    echo "wait 2"
    echo "tap Game/Continue"
    echo "wait 1"
    echo "tap Game/Header/BackAndPack/Back"
    echo "wait 1"
    # The first owned pack (the weekly event's card leads the row).
    echo "tap Main/Row/Content/Card1/Face"
    echo "wait 0.8"
    echo "tap Main/Progress/Panel/Play"
    echo "wait 1.5"
    case "$mode" in
      LimitedErasure)
        echo "drag Game/Picture/Image 80 120 430 400 0.8"
        echo "drag Game/Picture/Image 100 420 420 90 0.8" ;;
      Grid)
        # One tap opens the lattice; more open the whole picture.
        echo "press Game/Picture/Image 140 380"
        echo "wait 0.7" ;;
      Puck)
        echo "down Game/Picture/Image 256 256"
        echo "move 200 120"
        echo "wait 0.2"
        echo "up"
        echo "wait 1.5" ;;
      *)
        for p in "140 380" "360 300" "250 150" "400 430"; do
          echo "press Game/Picture/Image $p"
          echo "wait 0.7"
        done ;;
    esac
    echo "tap Game/Chars/Tile0"
    echo "wait 0.3"
    echo "tap Game/Chars/Tile1"
    echo "wait 0.6"
    echo "shot mode-$(printf '%d' "$i")-$mode.png"
    echo "quit"
  } > "$WORK/mode-$i.txt"
  if ! "$BUILD_DIR/glimmo" --headless --data-dir "$WORK/data-$i" --settings "$WORK/settings-$i.json" \
      --script "$WORK/mode-$i.txt" --screenshot-dir "$OUT" > "$WORK/log-$i.txt" 2>&1; then
    echo "mode $mode: the script stopped:"; tail -3 "$WORK/log-$i.txt"
  fi
done

# The main screen and a dialog, after the tutorial level.
cat > "$WORK/main.txt" <<'SCRIPT'
ready
wait 1
press Game/Tutorial/Blocker 20 20
wait 0.5
solve
wait 1.5
shot level-solved.png
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 1
shot main-screen.png
tap Main/Grid/Content/Card0/Face
wait 0.8
shot purchase-dialog.png
quit
SCRIPT
"$BUILD_DIR/glimmo" --headless --data-dir "$WORK/data-main" --script "$WORK/main.txt" --screenshot-dir "$OUT" \
  > "$WORK/log-main.txt" 2>&1 || { echo "main walk stopped:"; tail -3 "$WORK/log-main.txt"; }
# The walks below start past the tutorial level, on the main screen.
cat > "$WORK/first-level.txt" <<'SCRIPT'
ready
wait 1
press Game/Tutorial/Blocker 20 20
wait 0.5
solve
wait 1.5
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 1
SCRIPT
# The settings dialog with the games service's buttons, and its achievements list after the
# sign-in (the cloud folder is the walk's own).
cat "$WORK/first-level.txt" - > "$WORK/games.txt" <<'SCRIPT'
tap Main/Header/TitleAndSetting/Settings
wait 0.8
shot settings-dialog.png
tap Dialogs/SettingDialog/Content/Achievements
wait 1.5
tap Dialogs/AchievementsDialog/Content/Ok
wait 0.8
tap Dialogs/SettingDialog/Content/Close
wait 0.8
tap Main/Row/Content/Card1/Face
wait 1
tap Main/Progress/Panel/Play
wait 1.5
solve
wait 2
tap Game/Header/BackAndPack/Back
wait 1.5
tap Main/Header/TitleAndSetting/Settings
wait 0.8
tap Dialogs/SettingDialog/Content/Achievements
wait 1.5
shot achievements.png
quit
SCRIPT
"$BUILD_DIR/glimmo" --headless --data-dir "$WORK/data-games" --script "$WORK/games.txt" --screenshot-dir "$OUT" \
  > "$WORK/log-games.txt" 2>&1 || { echo "games-service walk stopped:"; tail -3 "$WORK/log-games.txt"; }

# The same walk in Russian, on a tall phone (1080 x 2340), into *-ru.png.
sed 's/\.png$/-ru.png/' "$WORK/main.txt" > "$WORK/main-ru.txt"
LANGUAGE=ru LC_ALL=C.UTF-8 "$BUILD_DIR/glimmo" --headless --size 1080x2340 --data-dir "$WORK/data-main-ru" \
  --script "$WORK/main-ru.txt" --screenshot-dir "$OUT" > "$WORK/log-main-ru.txt" 2>&1 ||
  { echo "Russian walk stopped:"; tail -3 "$WORK/log-main-ru.txt"; }

# The packs on the content server (the committed server/ folder on 127.0.0.1:8080, as
# scripts/run.sh serves it): coins from the store's sheet, the Animal shadows pack bought and
# its first level solved; then the debug week moved on to the Legends event, its first level.
"$BUILD_DIR/glimmo-dev" serve server --port 8080 --quiet > "$WORK/server.log" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 1 50); do grep -q '^serving' "$WORK/server.log" 2>/dev/null && break; sleep 0.1; done
cat > "$WORK/server.json" <<'JSON'
{ "content_server_url": "http://127.0.0.1:8080/", "remote_config_url": "http://127.0.0.1:8080/remote.json",
  "connectivity_probe_url": "http://127.0.0.1:8080/config.json" }
JSON
cat "$WORK/first-level.txt" - > "$WORK/server.txt" <<'SCRIPT'
wait-real 3
tap Main/Header/Coins
wait 1
tap Dialogs/BuyMoneyDialog/Content/Rows/Product2/Buy
wait 1
tap Dialogs/StoreSheet/Content/Pay
wait 2
back
wait 1
back
wait 1
tap Main/Grid/Content/Card3/Face
wait 1
tap Dialogs/PurchasedDialog/Content/ButtonOne
wait-real 4
until Main/Progress/Panel/Play 10
tap Main/Progress/Panel/Play
wait 1.5
drag Game/Picture/Image 60 400 450 120 0.8
wait 0.5
solve
wait 1.5
shot silhouette-pack.png
tap Game/Header/BackAndPack/Back
wait 1.5
SCRIPT
# The debug week on, then moved on twice: the third pack of the rotation is the Legends.
for week in on next next; do
  [ "$week" = on ] || printf 'tap Main/Header/BackAndPack/Back\nwait 1\n'
  printf 'set event.week %s\ntap Main/Row/Content/Card0/Face\nwait-real 4\nwait 2\n' "$week"
done >> "$WORK/server.txt"
cat >> "$WORK/server.txt" <<'SCRIPT'
tap Main/Progress/Panel/Play
wait-real 3
wait 1.5
press Game/Tutorial/Blocker 20 20
wait 0.5
press Game/Picture/Image 150 150
wait 0.4
press Game/Picture/Image 350 300
wait 0.4
press Game/Picture/Image 250 420
wait 1
shot event-legends.png
quit
SCRIPT
"$BUILD_DIR/glimmo" --headless --settings "$WORK/server.json" --data-dir "$WORK/data-server" --script "$WORK/server.txt" \
  --screenshot-dir "$OUT" > "$WORK/log-server.txt" 2>&1 || { echo "content-server walk stopped:"; tail -3 "$WORK/log-server.txt"; }
kill "$SERVER_PID" 2>/dev/null || true
wait "$SERVER_PID" 2>/dev/null || true
ls "$OUT"
