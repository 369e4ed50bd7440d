#!/bin/sh
# The UI module holds no function of the engine library: it reaches the DSP
# only through the ports. Usage: check_ui_links_no_engine.sh UI_MODULE ENGINE_LIBRARY
set -eu
# The engine's own functions: the global ones of its library (inline and
# template code shared with the standard library is weak, and anonymous
# helpers are reached only through these). In the module, where visibility
# is hidden, they would be local.
functions() { nm --defined-only "$1" 2>/dev/null | awk -v kinds="$2" '$2 ~ kinds {print $3}' | sort -u; }
engine=$(mktemp)
module=$(mktemp)
trap 'rm -f "$engine" "$module"' EXIT
functions "$2" '^T$' >"$engine"
functions "$1" '^[Tt]$' >"$module"
[ -s "$engine" ] || { echo "no functions read from $2" >&2; exit 1; }
[ -s "$module" ] || { echo "no functions read from $1" >&2; exit 1; }
shared=$(comm -12 "$engine" "$module" | wc -l)
if [ "$shared" -ne 0 ]; then
    echo "the UI module holds $shared engine functions:" >&2
    comm -12 "$engine" "$module" | head -20 >&2
    exit 1
fi
echo "the UI module holds no engine function"
