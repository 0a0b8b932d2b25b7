#!/usr/bin/env bash
# The memory and undefined-behaviour proofs:
#   suite  builds the game with AddressSanitizer, UBSan and LeakSanitizer (GCC, its own folder)
#          and runs every test under it; any report fails the run (halt_on_error, leaks on)
#   fuzz   builds the libFuzzer targets (clang, its own folder) and runs each one for a short
#          while over its seed corpus in fuzz/corpus/<Name>/ (new inputs go to a scratch folder,
#          the seeds stay as they are)
# With no argument it does both. Prints one summary line per part and how long it took.
#   GLIMMO_JOBS (default nproc), GLIMMO_FUZZ_SECONDS (default 10 per target),
#   GLIMMO_FUZZ_PARALLEL (4), GLIMMO_SANITIZE_DIR (build/sanitize), GLIMMO_FUZZ_DIR (build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PARTS=${1:-all}
case "$PARTS" in suite|fuzz|all) ;; *) echo "usage: scripts/sanitize.sh [suite|fuzz|all]" >&2; exit 2 ;; esac
JOBS=${GLIMMO_JOBS:-$(nproc)}
SAN_DIR=${GLIMMO_SANITIZE_DIR:-build/sanitize}
FUZZ_DIR=${GLIMMO_FUZZ_DIR:-build/fuzz}
FUZZ_SECONDS=${GLIMMO_FUZZ_SECONDS:-10}
# Fuzz targets side by side (each may take up to 2 GiB).
FUZZ_PARALLEL=${GLIMMO_FUZZ_PARALLEL:-4}

# Every finding stops the process with a failing exit code. Leak reports of outside libraries
# that the game cannot free are listed, one by one with the reason, in scripts/lsan.supp.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0
export SDL_AUDIODRIVER=dummy

suite() {
    local start=$SECONDS
    # -O1: the sanitizers' usual level, and about half the compile time of -O3. NDEBUG stays,
    # so the code under test is the release build's. Warnings are the release build's concern.
    cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DGLIMMO_SANITIZE=ON -DGLIMMO_BENCH=OFF > /dev/null
    cmake --build "$SAN_DIR" -j "$JOBS"
    local built=$SECONDS
    local log
    log=$(mktemp)
    local rc=0
    (cd "$SAN_DIR" && ctest --output-on-failure -j "$JOBS" --timeout 300) > "$log" 2>&1 || rc=$?
    grep -E "tests passed|tests failed|The following tests FAILED|^\s+[0-9]+ - " "$log" || true
    if [ "$rc" -ne 0 ]; then
        grep -E -B2 -A30 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" | head -200 || true
    fi
    rm -f "$log"
    echo "sanitize suite: $([ "$rc" -eq 0 ] && echo passed || echo FAILED) (build $((built - start)) s, tests $((SECONDS - built)) s)"
    return "$rc"
}

fuzz() {
    local start=$SECONDS
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMO_FUZZ=ON \
        -DGLIMMO_TESTS=OFF -DGLIMMO_BENCH=OFF > /dev/null
    local targets=()
    for source in fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
    cmake --build "$FUZZ_DIR" -j "$JOBS" --target "${targets[@]}"
    local built=$SECONDS
    local scratch
    scratch=$(mktemp -d)
    local failed=() ran=0 execs=0
    for source in fuzz/*Fuzz.cpp; do
        local name
        name=$(basename "$source" .cpp)
        local seeds=fuzz/corpus/$name
        if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
            echo "fuzz: $name has no seed corpus in $seeds" >&2
            failed+=("$name")
            continue
        fi
        mkdir -p "$scratch/$name"
        local out="$scratch/$name.log"
        ran=$((ran + 1))
        # One process per target, FUZZ_PARALLEL at a time; a fixed seed, so that a finding shows
        # again on the next run.
        (cd "$scratch" && "$ROOT/$FUZZ_DIR/fuzz/$name" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
            -timeout=25 -seed=1 -print_final_stats=1 "$scratch/$name" "$ROOT/$seeds" > "$out" 2>&1; echo $? > "$out.rc") &
        while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_PARALLEL" ]; do wait -n || true; done
    done
    wait || true
    for source in fuzz/*Fuzz.cpp; do
        local name
        name=$(basename "$source" .cpp)
        local out="$scratch/$name.log"
        [ -f "$out.rc" ] || continue
        local n
        n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -1)
        execs=$((execs + ${n:-0}))
        if [ "$(cat "$out.rc")" != 0 ]; then
            failed+=("$name")
            echo "--- $name (exit $(cat "$out.rc")):"
            grep -v "^#" "$out" | tail -60
        fi
    done
    rm -rf "$scratch"
    echo "fuzz: $ran targets, $execs runs in all, $FUZZ_SECONDS s each: $([ ${#failed[@]} -eq 0 ] && echo passed || echo "FAILED: ${failed[*]}") (build $((built - start)) s, runs $((SECONDS - built)) s)"
    [ ${#failed[@]} -eq 0 ]
}

status=0
if [ "$PARTS" = suite ] || [ "$PARTS" = all ]; then suite || status=1; fi
if [ "$PARTS" = fuzz ] || [ "$PARTS" = all ]; then fuzz || status=1; fi
exit "$status"
