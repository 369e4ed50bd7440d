#!/usr/bin/env bash
# Ardour 7 headless with the bundle, in a home of its own inside the build
# tree: ardour-vst3-scanner scans it from ~/.vst3 into its cache (checked
# for the class's identity and buses), then ardour7-lua runs
# ardour_session.lua.
#
#   ardour_host_test.sh BUNDLE SCRATCH
set -euo pipefail
bundle=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/home/.vst3"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
unset VST3_PATH
ln -s "$bundle" "$HOME/.vst3/KRVQuorval.vst3"

scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ ! -x "$scanner" ] || ! command -v ardour7-lua >/dev/null; then
    echo "FAILED: Ardour 7 is not installed (Debian's ardour)" >&2
    exit 1
fi
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" "$HOME/.vst3/KRVQuorval.vst3"
cache=$(find "$XDG_CACHE_HOME/ardour7/vst" -name '*.v3i' | head -n 1)
[ -n "$cache" ] || { echo "FAILED: the scanner wrote no cache" >&2; exit 1; }
status=0
for field in 'uid="BB41B76D9C04E74323CE443FCCD0A082"' 'name="KRV Quorval"' 'vendor="Velmoraworks"' \
             'category="Fx|Dynamics"' 'n_inputs="2"' 'n_outputs="2"' 'n_midi_inputs="0"'; do
    grep -qF -- "$field" "$cache" || { echo "FAILED: the scanner's cache lacks $field" >&2; status=1; }
done

output=$(QUORVAL_ARDOUR_SESSION="$scratch/session" timeout 300 ardour7-lua "$here/ardour_session.lua" 2>&1) || true
printf '%s\n' "$output"
grep -q '^checks done, 0 failed$' <<<"$output" || { echo "FAILED: the session checks" >&2; status=1; }
exit $status
