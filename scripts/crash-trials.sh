#!/usr/bin/env bash
# scripts/crash-trials.sh N: N kill -9 trials of the headless game against a loopback content
# server. Each trial copies one of two starting folders (a fresh one, whose script plays the
# first run's tutorial and takes and downloads the free pack; and one past the first run,
# whose script plays levels, buys a pack for coins and downloads it), runs its script, kills
# the game at a random moment of it and starts the game again on the folder. It then checks:
#   - the preferences database passes SQLite's integrity check;
#   - the restart reached the main screen (exit code 0);
#   - nothing went back: every pack owned and every level reached at the kill is still owned
#     and reached after the restart, and the coins are not fewer than at the kill;
#   - no coin was lost: coins after the restart + the prices of the packs newly owned >= the
#     coins the trial started with (the scripts spend coins on packs only);
#   - every file is sound: no temporary files or staging folders left, every pack folder
#     present holds a levels.json that parses, every built-in owned pack has its folder.
# Prints one summary line; exit code 1 when a trial failed (its folder is kept and named).
# Needs python3 (the checks read the SQLite preferences and the catalogue with it).
#   GLIMMO_BUILD_DIR (build/release), GLIMMO_JOBS (nproc), GLIMMO_CRASH_SEED (random)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
TRIALS=${1:-}
if ! [[ "$TRIALS" =~ ^[0-9]+$ ]] || [ "$TRIALS" -lt 1 ]; then
    echo "usage: scripts/crash-trials.sh N   (N trials, N >= 1)" >&2
    exit 2
fi
command -v python3 > /dev/null || { echo "crash-trials: needs python3" >&2; exit 2; }
BUILD_DIR=${GLIMMO_BUILD_DIR:-build/release}
JOBS=${GLIMMO_JOBS:-$(nproc)}
SEED=${GLIMMO_CRASH_SEED:-$RANDOM}
RANDOM=$SEED
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target glimmo glimmo-dev > /dev/null
GLIMMO=$ROOT/$BUILD_DIR/glimmo
export SDL_AUDIODRIVER=dummy

RUN=$(mktemp -d "${TMPDIR:-/tmp}/glimmo-crash.XXXXXX")
SERVER_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2> /dev/null || true
    if [ -n "$SERVER_PID" ]; then
        kill "$SERVER_PID" 2> /dev/null || true
        wait "$SERVER_PID" 2> /dev/null || true
    fi
    [ "${KEEP_RUN:-0}" = 1 ] || rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The content server: the committed server/ folder, on the port its addresses (and the built-in
# catalogue's) name, as scripts/run.sh serves it.
PORT=8080
if ! python3 -c 'import socket, sys; s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1])))' "$PORT" 2> /dev/null; then
    echo "crash-trials: port $PORT is in use; the content server needs it" >&2
    exit 1
fi
cp -r server "$RUN/server"
"$ROOT/$BUILD_DIR/glimmo-dev" serve "$RUN/server" --port "$PORT" --quiet > "$RUN/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 100); do
    grep -q '^serving' "$RUN/server.log" 2> /dev/null && break
    sleep 0.05
done
grep -q '^serving' "$RUN/server.log" || { echo "crash-trials: the content server did not start: $(cat "$RUN/server.log")" >&2; exit 1; }
cat > "$RUN/settings.json" << JSON
{
  "content_server_url": "http://127.0.0.1:$PORT/",
  "remote_config_url": "http://127.0.0.1:$PORT/remote.json",
  "connectivity_probe_url": "http://127.0.0.1:$PORT/config.json",
  "random_seed": 7
}
JSON

# The first run: the tutorial level, then the free pack on sale taken and downloaded.
cat > "$RUN/first.txt" << 'EOF'
ready
wait-real 0.5
wait 1.5
press Game/Tutorial/Blocker 20 20
wait 0.5
drag Game/Picture/Image 100 100 400 380 0.8
wait 0.3
solve
wait 1.5
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 1
drag Main/Grid 200 100 200 700 0.6
wait 1
tap Main/Grid/Content/Card6/Face
wait 1
tap Dialogs/PurchasedDialog/Content/ButtonOne
until Main/Progress/Panel/Play 30
wait 1
tap Main/Progress/Panel/Play
wait 1.5
solve
wait 1.5
quit
EOF
# Later: two levels of a built-in pack, then a pack bought for coins and downloaded.
cat > "$RUN/later.txt" << 'EOF'
ready
wait-real 0.5
wait 1
tap Main/Row/Content/Card1/Face
wait 0.8
tap Main/Progress/Panel/Play
wait 1.5
solve
wait 1.5
tap Game/Continue
wait 1.5
solve
wait 1.5
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 1
# The third card on sale is the pack on sale (New, Sale, Popular, Free, Paid), within the coins.
tap Main/Grid/Content/Card2/Face
wait 1
tap Dialogs/PurchasedDialog/Content/ButtonOne
until Main/Progress/Panel/Play 30
wait 1
quit
EOF
printf 'ready\nwait-real 0.3\nquit\n' > "$RUN/restart.txt"

play() { # folder script [log]
    timeout 120 "$GLIMMO" --headless --data-dir "$1" --settings "$RUN/settings.json" --script "$2" > "${3:-/dev/null}" 2>&1
}

# The two starting folders: an empty one, and one where the first run's script played through.
mkdir -p "$RUN/start-fresh"
play "$RUN/start-first" "$RUN/first.txt" "$RUN/start-first.log" || {
    echo "crash-trials: the first-run script does not play through: $(tail -1 "$RUN/start-first.log")" >&2
    exit 1
}
# How long each script takes uninterrupted: the kills fall anywhere within it.
measure() { # folder script -> milliseconds
    rm -rf "$RUN/measure" && cp -r "$1" "$RUN/measure"
    local t0 t1
    t0=$(date +%s%N)
    play "$RUN/measure" "$2" "$RUN/measure.log" || { echo "crash-trials: $(basename "$2") does not play through: $(tail -1 "$RUN/measure.log")" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
FIRST_MS=$(measure "$RUN/start-fresh" "$RUN/first.txt")
LATER_MS=$(measure "$RUN/start-first" "$RUN/later.txt")
rm -rf "$RUN/measure"

# State of a folder as JSON: coins, owned packs, levels reached, file findings.
state() { # folder
    python3 - "$1" "$RUN/server/config.json" << 'PY'
import json, os, sqlite3, sys
folder, catalogue = sys.argv[1], sys.argv[2]
out = {"integrity": "no preferences", "coins": None, "owned": [], "levels": {}, "problems": []}
db = os.path.join(folder, "preferences.db")
if os.path.exists(db):
    try:
        con = sqlite3.connect("file:" + db + "?mode=ro", uri=True)
        out["integrity"] = con.execute("PRAGMA integrity_check").fetchone()[0]
        rows = dict(con.execute("SELECT name, value FROM prefs").fetchall())
        con.close()
        coins = rows.get("_MoneyAmount")
        out["coins"] = int(coins) if coins is not None else None
        out["owned"] = sorted(k[len("_purchasedPack"):] for k, v in rows.items()
                              if k.startswith("_purchasedPack") and str(v) in ("1", "true", "True"))
        out["levels"] = {k: int(v) for k, v in rows.items() if "_currentLevelPack" in k}
    except Exception as e:  # a damaged database is a finding, not a crash of the checker
        out["integrity"] = "unreadable: %s" % e
for dirpath, dirnames, filenames in os.walk(folder):
    for name in filenames:
        if ".tmp-" in name:
            out["problems"].append("temporary file " + os.path.relpath(os.path.join(dirpath, name), folder))
    if dirpath == folder:
        for name in dirnames:
            if name.startswith(".unpack-") or name.endswith(".unpacking") or name.startswith(".old-"):
                out["problems"].append("staging folder " + name)
prices = {p["id"]: p.get("price", 0) for p in json.load(open(catalogue, encoding="utf-8"))["packs"]}
out["prices"] = prices
for pack in out["owned"]:
    path = os.path.join(folder, pack)
    if not os.path.isdir(path):
        if pack in ("animals", "food"):
            out["problems"].append("built-in pack %s owned without its folder" % pack)
        continue  # a download that did not finish: the pack downloads again for free
    try:
        json.load(open(os.path.join(path, "levels.json"), encoding="utf-8"))
    except Exception as e:
        out["problems"].append("pack %s: levels.json: %s" % (pack, e))
print(json.dumps(out))
PY
}

# Compares start, kill and restart states; prints the failures, one a line.
compare() { # start.json kill.json after.json restart-code
    python3 - "$@" << 'PY'
import json, sys
start, kill, after = (json.load(open(p)) for p in sys.argv[1:4])
code = int(sys.argv[4])
bad = []
if code != 0:
    bad.append("the restart failed (exit %d)" % code)
for name, s in (("at the kill", kill), ("after the restart", after)):
    if s["integrity"] not in ("ok", "no preferences"):
        bad.append("preferences %s: %s" % (name, s["integrity"]))
if after["integrity"] != "ok":
    bad.append("no sound preferences after the restart: " + after["integrity"])
# No stored balance yet (a first run killed early) means the starting balance is in force.
if after["coins"] is not None and after["coins"] < 0:
    bad.append("coins after the restart: %r" % after["coins"])
if kill["coins"] is not None and after["coins"] is None:
    bad.append("the stored balance (%d at the kill) is gone after the restart" % kill["coins"])
lost = set(kill["owned"]) - set(after["owned"])
if lost:
    bad.append("ownership lost: " + ", ".join(sorted(lost)))
for key, level in kill["levels"].items():
    if after["levels"].get(key, 0) < level:
        bad.append("%s went back from %d to %d" % (key, level, after["levels"].get(key, 0)))
if kill["coins"] is not None and after["coins"] is not None and after["coins"] < kill["coins"]:
    bad.append("coins went from %d at the kill to %d after the restart" % (kill["coins"], after["coins"]))
if start["coins"] is not None and after["coins"] is not None:
    bought = sum(after["prices"].get(p, 0) for p in set(after["owned"]) - set(start["owned"]))
    if after["coins"] + bought < start["coins"]:
        bad.append("coins lost: %d at the start, %d after, packs bought for %d" % (start["coins"], after["coins"], bought))
bad += ["after the restart: " + p for p in after["problems"]]
print("\n".join(bad))
PY
}

state "$RUN/start-fresh" > "$RUN/start-fresh.json"
state "$RUN/start-first" > "$RUN/start-first.json"
failed=0
killed=0
declare -A moments=()
for i in $(seq 1 "$TRIALS"); do
    if [ $((i % 2)) -eq 1 ]; then kind=fresh script=first.txt span=$FIRST_MS; else kind=first script=later.txt span=$LATER_MS; fi
    folder=$RUN/trial-$i
    rm -rf "$folder" && cp -r "$RUN/start-$kind" "$folder"
    delay_ms=$(((RANDOM * 32768 + RANDOM) % (span + 1)))
    "$GLIMMO" --headless --data-dir "$folder" --settings "$RUN/settings.json" --script "$RUN/$script" > /dev/null 2>&1 &
    GAME_PID=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    # Counted only when the game was still running (not yet ended, nor ended and unreaped).
    state_letter=$(awk '{print $3}' "/proc/$GAME_PID/stat" 2> /dev/null || true)
    if [ -n "$state_letter" ] && [ "$state_letter" != Z ] && kill -9 "$GAME_PID" 2> /dev/null; then killed=$((killed + 1)); fi
    wait "$GAME_PID" 2> /dev/null || true
    GAME_PID=""
    moments[$((delay_ms * 10 / (span + 1)))]=1
    state "$folder" > "$RUN/kill.json"
    code=0
    play "$folder" "$RUN/restart.txt" "$RUN/restart.log" || code=$?
    state "$folder" > "$RUN/after.json"
    problems=$(compare "$RUN/start-$kind.json" "$RUN/kill.json" "$RUN/after.json" "$code")
    if [ -n "$problems" ]; then
        failed=$((failed + 1))
        KEEP_RUN=1
        cp "$RUN/kill.json" "$folder.kill.json"
        cp "$RUN/restart.log" "$folder.restart.log"
        echo "trial $i ($script, killed at $delay_ms ms of $span): kept in $folder" >&2
        echo "$problems" | sed 's/^/  /' >&2
    else
        rm -rf "$folder"
    fi
done
echo "crash-trials: $TRIALS trials (seed $SEED), $killed killed mid-script across ${#moments[@]}/10 tenths of the scripts (${FIRST_MS} ms first run, ${LATER_MS} ms later run), $((TRIALS - failed)) restarted with sound preferences, coins, levels, ownership and files; $failed failed: $([ "$failed" -eq 0 ] && echo passed || echo FAILED)"
[ "$failed" -eq 0 ]
