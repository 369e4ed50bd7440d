#!/bin/sh
# Runs a cross-built Windows program under Wine: CMake's emulator for the
# windows preset. Uses $WINEPREFIX when set (scripts/test-windows.sh makes one
# per run); otherwise makes a throwaway prefix just for this program.
set -eu
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine is needed; skipping them shortens the first start.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if command -v wine64 >/dev/null 2>&1; then
    wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
else
    wine=wine
fi
if [ -n "${WINEPREFIX:-}" ]; then
    exec "$wine" "$@"
fi
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quorval-wine.XXXXXX")
export WINEPREFIX
status=0
"$wine" "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
exit "$status"
