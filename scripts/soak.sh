#!/usr/bin/env bash
# scripts/soak.sh MINUTES: a bot plays the headless game built with AddressSanitizer, UBSan and
# LeakSanitizer (the build of scripts/sanitize.sh) for that long: run after run, each on a
# fresh data folder in the next reveal mode (all eight in turn, through the settings file's
# remote overrides) and the next language (all seven in turn, as the system's language), it
# plays the first run's tutorial level and then level after level of a built-in pack. Any
# sanitizer report, crash or script failure fails the soak. The resident memory of each run is
# sampled every half second. Prints one summary line; exit code 1 on a failure (its log kept).
#   GLIMMO_SANITIZE_DIR (build/sanitize), GLIMMO_JOBS (nproc), GLIMMO_SOAK_LEVELS (40 a run)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
MINUTES=${1:-}
if ! [[ "$MINUTES" =~ ^[0-9]+$ ]] || [ "$MINUTES" -lt 1 ]; then
    echo "usage: scripts/soak.sh MINUTES   (MINUTES >= 1)" >&2
    exit 2
fi
SAN_DIR=${GLIMMO_SANITIZE_DIR:-build/sanitize}
JOBS=${GLIMMO_JOBS:-$(nproc)}
LEVELS=${GLIMMO_SOAK_LEVELS:-40}
if [ ! -f "$SAN_DIR/build.ninja" ]; then
    cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DGLIMMO_SANITIZE=ON -DGLIMMO_BENCH=OFF > /dev/null
fi
cmake --build "$SAN_DIR" -j "$JOBS" --target glimmo > /dev/null
GLIMMO=$ROOT/$SAN_DIR/glimmo
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0
export SDL_AUDIODRIVER=dummy

RUN=$(mktemp -d "${TMPDIR:-/tmp}/glimmo-soak.XXXXXX")
GAME_PID=""
KEEP=0
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2> /dev/null || true
    [ "$KEEP" = 1 ] || rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The tutorial level, then LEVELS levels of the first built-in pack. The blocker press ends
# the mode's introduction where one shows (it is gone again before the next level starts).
{
    printf 'ready\nwait 1.5\npress Game/Tutorial/Blocker 20 20\nwait 0.5\nsolve\nwait 1.5\ntap Game/Continue\n'
    printf 'wait 1\ntap Game/Header/BackAndPack/Back\nwait 1\ntap Main/Row/Content/Card1/Face\nwait 0.8\n'
    printf 'tap Main/Progress/Panel/Play\nwait 1.5\n'
    for _ in $(seq 1 "$LEVELS"); do printf 'solve\nwait 1.5\ntap Game/Continue\nwait 1.5\n'; done
    printf 'quit\n'
} > "$RUN/bot.txt"

LANGUAGES=(en ru de fr es it pt)
end=$((SECONDS + MINUTES * 60))
runs=0 failed=0 levels=0 peak_kb=0 run=0
declare -A modes_seen=() langs_seen=()
while [ "$SECONDS" -lt "$end" ]; do
    mode=$((run % 8))
    lang=${LANGUAGES[$(((run / 8 + run) % 7))]}
    run=$((run + 1))
    folder=$RUN/run-$run
    mkdir -p "$folder"
    # The bot taps only the level's own elements, so the dialogs that interrupt a long session
    # (the promotion, the beggar, the starter pack, interstitial ads) are moved out of its way.
    printf '{ "remote_config_url": "", "remote_overrides": { "glimmo_default_game_mode": %d, %s } }\n' "$mode" \
        '"glimmo_promo_action_start_level": 100000, "glimmo_beggar_interval_level": 100000, "glimmo_starter_pack_levels": 100000, "glimmo_ads_settings": "{\"banner\":{\"install_delay\":0},\"interstitial\":{\"install_delay\":100000000,\"cooldown_between_interstitial\":60,\"cooldown_after_rewarded\":60}}"' \
        > "$folder.settings.json"
    LANG=$lang.UTF-8 LC_ALL= LC_MESSAGES= "$GLIMMO" --headless --data-dir "$folder" --settings "$folder.settings.json" \
        --script "$RUN/bot.txt" > "$folder.log" 2>&1 &
    GAME_PID=$!
    while kill -0 "$GAME_PID" 2> /dev/null; do
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status" 2> /dev/null || echo 0)
        [ "${rss:-0}" -gt "$peak_kb" ] && peak_kb=$rss
        sleep 0.5
    done
    code=0
    wait "$GAME_PID" || code=$?
    GAME_PID=""
    runs=$((runs + 1))
    modes_seen[$mode]=1
    langs_seen[$lang]=1
    solved=$(python3 -c 'import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
print(sum(int(v) for k, v in con.execute("SELECT name, value FROM prefs") if "_currentLevelPack" in k))' \
        "$folder/preferences.db" 2> /dev/null || echo 0)
    levels=$((levels + solved))
    if [ "$code" -ne 0 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$folder.log"; then
        failed=$((failed + 1))
        KEEP=1
        echo "run $run (mode $mode, $lang): exit $code, log kept in $folder.log" >&2
        grep -E -A20 "ERROR: (Address|Leak)Sanitizer|runtime error:|^glimmo:" "$folder.log" | head -40 >&2 || true
    else
        rm -rf "$folder" "$folder.log" "$folder.settings.json"
    fi
done
echo "soak: $MINUTES min, $runs runs under ASan+UBSan+LSan over ${#modes_seen[@]} modes and ${#langs_seen[@]} languages, $levels levels solved, peak resident memory $((peak_kb / 1024)) MiB, $failed failed: $([ "$failed" -eq 0 ] && echo passed || echo FAILED)"
[ "$failed" -eq 0 ]
