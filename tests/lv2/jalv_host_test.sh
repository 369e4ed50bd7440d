#!/usr/bin/env bash
# A real host: jalv (console) runs the bundle under a JACK server with the
# dummy driver for a few seconds, fed a loud tone by jack_metro, takes
# control changes and a preset from its command line, and reports the meter
# ports. Off must bring the gain reduction to 0, which only happens if the
# audio thread runs the plug-in with the new value.
# Usage: jalv_host_test.sh PLUGIN_URI PRESET_URI SCRATCH_DIR, the preset being
# "Kick Fattener" (Valve, 6:1, Time 1.5, Compression 5, Output 7.5 dB).
# QUORVAL_LV2_HOST_PRELOAD, when set, is preloaded into jalv (the sanitizer
# runtimes a sanitizer build of the module needs).
set -euo pipefail
uri=$1
preset=$2
scratch=$3
mkdir -p "$scratch"
server="quorval-lv2-test-$$"
export JACK_DEFAULT_SERVER="$server"

jackd -r -n "$server" -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
started=("$jack_pid")
# Our processes end with the test, the server's clients first: a server asked
# to stop while clients hang on waits for them, and one killed keeps its
# place in JACK's machine-wide table of servers. One that does not end within
# two seconds of being asked is killed.
stop_processes() {
    kill "$@" 2>/dev/null || true
    for _ in $(seq 20); do
        alive=0
        for pid in "$@"; do
            if kill -0 "$pid" 2>/dev/null; then
                alive=1
            fi
        done
        [ $alive -eq 1 ] || break
        sleep 0.1
    done
    kill -9 "$@" 2>/dev/null || true
    wait "$@" 2>/dev/null || true
}
stop_started() {
    if [ ${#started[@]} -gt 1 ]; then
        stop_processes "${started[@]:1}"
    fi
    stop_processes "$jack_pid"
}
trap stop_started EXIT
if ! timeout 10 jack_wait -s "$server" -w >/dev/null 2>&1; then
    # JACK serves only a few servers at a time on a machine; other programs'
    # servers are not ours to stop.
    if grep -q "Too many servers already active" "$scratch/jackd.log"; then
        echo "SKIPPED: JACK has as many servers running as it allows; this test needs one of its own" >&2
        exit 77
    fi
    echo "jackd -d dummy did not start:" >&2
    cat "$scratch/jackd.log" >&2
    exit 1
fi

# A 440 Hz tone with short gaps: 45 ms beeps, 1200 a minute.
jack_metro -n "$server-tone" -f 440 -A 0.9 -D 45 -a 1 -d 1 -b 1200 >"$scratch/metro.log" 2>&1 &
started+=("$!")

# The commands jalv reads, with time for the audio thread between them.
{
    sleep 0.5
    # Both of jalv's inputs from the tone, once both clients are up.
    for _ in $(seq 50); do
        tone_port=$(jack_lsp 2>/dev/null | grep -m1 "^$server-tone:" || true)
        if [ -n "$tone_port" ] && jack_connect "$tone_port" "$server-jalv:in_l" 2>/dev/null &&
           jack_connect "$tone_port" "$server-jalv:in_r" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    sleep 0.5
    echo "monitors"
    echo "ratio = 6"
    echo "time = nan"
    echo "compression = 12"
    sleep 0.5
    echo "controls"
    echo "process = 0"
    sleep 1.5
    echo "monitors"
    echo "presets"  # jalv loads the presets when it lists them
    echo "preset $preset"
    sleep 0.5
    echo "controls"
    sleep 0.5
} | timeout 30 env ${QUORVAL_LV2_HOST_PRELOAD:+LD_PRELOAD="$QUORVAL_LV2_HOST_PRELOAD" ASAN_OPTIONS=detect_leaks=0} \
    jalv -n "$server-jalv" "$uri" >"$scratch/jalv.log" 2>&1 || {
    echo "jalv failed:" >&2
    cat "$scratch/jalv.log" >&2
    exit 1
}

log="$scratch/jalv.log"
fail() {
    echo "$1" >&2
    echo "--- jalv printed:" >&2
    cat "$log" >&2
    exit 1
}
grep -q "Block length: 256 frames" "$log" || fail "jalv did not run the plug-in under JACK"
# The reduction while compressing, then none once Off has run.
first=$(grep -o "gain_reduction = [0-9.]*" "$log" | sed -n 1p)
second=$(grep -o "gain_reduction = [0-9.]*" "$log" | sed -n 2p)
[ -n "$first" ] && [ "$first" != "gain_reduction = 0.000000" ] || fail "no gain reduction while compressing ($first)"
[ "$second" = "gain_reduction = 0.000000" ] || fail "Off did not reach the plug-in ($second)"
grep -q "ratio = 6.000000" "$log" || fail "the Ratio change was not taken"
# The host keeps what it was sent (the meters above stayed numbers, so the
# plug-in ignored the NaN and took 12 as its top).
grep -q "time = nan" "$log" || fail "the NaN was not sent"
# After the preset every control holds the preset's value.
tail -n 7 "$log" | tr -d '> ' >"$scratch/after-preset.txt"
for expected in process=2.000000 ratio=5.000000 time=1.500000 compression=5.000000 output=7.500000; do
    grep -qx "$expected" "$scratch/after-preset.txt" || fail "after the preset: no $expected"
done
echo "jalv ran the plug-in and took the control changes and the preset"
