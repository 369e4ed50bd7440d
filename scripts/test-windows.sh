#!/usr/bin/env bash
# Builds KRVQuorval.dll and its tests with mingw-w64 (preset "windows",
# build/win) and runs them under Wine, all in one fresh, throwaway Wine
# prefix. The DLL's rendering is compared with the Linux module's, so the
# native host and module are built first (build/store).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "=== native module and host for the comparison (build/store)"
cmake -S . -B build/store -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/store -j "$jobs" --target KRVQuorval quorval_vst_host

echo "=== windows: configure and build (build/win)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quorval-wine.XXXXXX")
export WINEPREFIX
export WINEDEBUG=-all
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "=== windows: first start of Wine in $WINEPREFIX"
tests/windows/wine-run.sh wineboot --init >/dev/null 2>&1
# One server for the whole run: every test program starts faster.
wineserver -p >/dev/null 2>&1 || true  # already running after wineboot: fine

echo "=== windows: test under Wine"
ctest --preset windows
