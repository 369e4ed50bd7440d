#!/usr/bin/env bash
# Drives KRVQuorval.dll under Wine with our small host, one process per
# scenario, all in one Wine prefix (a throwaway one unless WINEPREFIX is set):
# identity and parameter texts, meter preference defaults and the -1000
# rule, a slot stored by one process and recalled by the next, slots from the
# machine-wide hive; the editor in a host window, with a knob dragged by
# posted mouse messages (needs a display: DISPLAY); then the DLL's rendering
# of the test signals against the Linux module's.
#
#   run-dll-tests.sh HOST.EXE KRVQuorval.dll [LINUX_HOST LINUX_MODULE]
set -euo pipefail
host_exe=$1
dll=$2
linux_host=${3:-}
linux_module=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorval-dll-test.XXXXXX")
own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$work/prefix"
    own_prefix=yes
fi
cleanup() {
    if [ -n "$own_prefix" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
wine_dll=$(windows_path "$(cd "$(dirname "$dll")" && pwd)/$(basename "$dll")")

run() {
    echo "--- $*"
    "$here/wine-run.sh" "$host_exe" "$@"
}
run identity "$wine_dll"
run fresh "$wine_dll"
run minus1000 "$wine_dll"
run store "$wine_dll"
run recall "$wine_dll"
run machine "$wine_dll"
if [ -n "${DISPLAY:-}" ]; then
    run editor "$wine_dll"
else
    echo "--- editor: skipped, no DISPLAY (scripts/test-windows.sh starts an Xvfb)"
fi

if [ -z "$linux_host" ]; then
    exit 0
fi
if [ ! -x "$linux_host" ] || [ ! -f "$linux_module" ]; then
    echo "the Linux host or module is missing ($linux_host, $linux_module);" \
         "build them natively first (scripts/test-windows.sh does)" >&2
    exit 1
fi
echo "--- render on both sides"
"$here/wine-run.sh" "$host_exe" render "$wine_dll" "$(windows_path "$work/win64.bin")" "$(windows_path "$work/win32.bin")"
"$linux_host" render "$linux_module" "$work/linux64.bin" "$work/linux32.bin"
echo "--- 64-bit path"
"$linux_host" compare "$work/linux64.bin" "$work/win64.bin" 1e-9
echo "--- 32-bit path"
"$linux_host" compare "$work/linux32.bin" "$work/win32.bin" 1e-6
