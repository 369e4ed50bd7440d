#!/usr/bin/env bash
# Builds and runs every test: the native release build, the native debug
# build under AddressSanitizer and UndefinedBehaviorSanitizer, the same under
# ThreadSanitizer (every test, so a race between the audio, automation and
# user-interface threads fails here), every reader's fuzz target for 20
# seconds, and, where its script exists, the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

for preset in release debug-asan debug-tsan; do
    echo "=== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== $preset: test"
    ctest --preset "$preset"
done

echo "=== fuzz: every reader of outside bytes, 20 s a target"
scripts/fuzz.sh 20

echo "=== release: package"
cmake --build --preset release -j "$jobs" --target package

if [ -x scripts/test-windows.sh ]; then
    echo "=== windows: build and test under Wine"
    scripts/test-windows.sh
    echo "=== windows: package"
    cmake --build --preset windows -j "$jobs" --target package
fi
