#!/usr/bin/env bash
# Builds the `fuzz` preset and runs every fuzz target for SECONDS each
# (default 20), a few at a time (QUORVAL_FUZZ_JOBS, default 4), niced. Each
# target starts from its seeds in tests/fuzz/corpus/ plus what earlier runs
# found (kept in build/fuzz/fuzz-runs/); an input taking over a second
# counts as a hang. Prints one line per target, then "N passed, N failed".
# A failing target's input and log stay in its folder under fuzz-runs/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${QUORVAL_FUZZ_JOBS:-4}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]  (a whole number of seconds per target, default 20)" >&2
    exit 2
fi

build=build/fuzz
runs=$build/fuzz-runs
targets=()
for seeds in tests/fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
done

if ! cmake --preset fuzz >/dev/null || ! cmake --build --preset fuzz -j 6 >/dev/null; then
    echo "the fuzz build failed (cmake --build --preset fuzz shows why)"
    echo "0 passed, ${#targets[@]} failed"
    exit 1
fi

run_target() {
    local name=$1 folder=$runs/$1
    rm -rf "$folder/artifacts"
    mkdir -p "$folder/corpus" "$folder/artifacts"
    nice -n 10 "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$folder/artifacts/" \
        "$folder/corpus" "tests/fuzz/corpus/$name" >"$folder/log" 2>&1
    echo $? >"$folder/status"
}

running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
    folder=$runs/$name
    log=$folder/log
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    first=$(grep -m 1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$')
    last=$(grep -o ' cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
    crashes=$(find "$folder/artifacts" -type f | wc -l)
    status=$(cat "$folder/status" 2>/dev/null || echo 1)
    printf '%s: %s executions, coverage %s (+%s new), %s crashes\n' "$name" "${executions:-0}" "${last:-0}" \
        "$(( ${last:-0} - ${first:-0} ))" "$crashes"
    if [ "$status" -eq 0 ] && [ "$crashes" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "  failed (exit status $status): see $log and $folder/artifacts/"
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
