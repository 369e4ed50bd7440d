#!/usr/bin/env bash
# Builds KRVQuorval.dll and its tests with mingw-w64 (preset "windows",
# build/win) and runs them under Wine, all in one fresh, throwaway Wine
# prefix, on a virtual display of its own (Xvfb) so that Wine can make the
# editor's windows. The DLL's rendering is compared with the Linux module's,
# so the native host and module are built first (build/store).
set -euo pipefail
cd "$(dirname "$0")/.."
# At most six jobs: the build machines are shared.
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

echo "=== native module and host for the comparison (build/store)"
cmake -S . -B build/store -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/store -j "$jobs" --target KRVQuorval quorval_vst_host

echo "=== windows: configure and build (build/win)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quorval-wine.XXXXXX")
export WINEPREFIX
export WINEDEBUG=-all
xvfb_pid=""
cleanup() {
    # Wine first: its processes hold connections to the display.
    wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A display nobody uses: from :90 upwards, the first without a socket or
# lock. Another run may take the same number at the same moment; then this
# Xvfb dies at once and the next number is tried.
display=90
while :; do
    if [ "$display" -gt 130 ]; then
        echo "no free X display between :90 and :130 for Xvfb" >&2
        exit 1
    fi
    if [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; then
        display=$((display + 1))
        continue
    fi
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -S "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    display=$((display + 1))
done
export DISPLAY=":$display"
echo "=== windows: virtual display $DISPLAY (Xvfb)"

echo "=== windows: first start of Wine in $WINEPREFIX"
tests/windows/wine-run.sh wineboot --init >/dev/null 2>&1
# One server for the whole run: every test program starts faster. The
# server wineboot started exits a few seconds after its last client, and
# "wineserver -p" sent to it changes nothing, so a test could start into its
# exit ("recvmsg: Connection reset by peer"). Wait until it has gone, then
# start the persistent one.
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1
# The first program on the new server starts Wine's own services, which
# keep its standard output open: let that be this one, not a test, whose
# output CTest would wait on until its timeout.
tests/windows/wine-run.sh wineboot >/dev/null 2>&1

echo "=== windows: test under Wine"
ctest --preset windows
