#!/usr/bin/env bash
# `cmake --install` of a build as users and packagers run it, every file
# going into a scratch folder inside the build tree: the plug-in lands in
# ~/.vst of the HOME the install runs with (two installs, two HOMEs, neither
# the one the build was configured with), in DIR with --prefix DIR, and
# under DESTDIR for packagers; without HOME and without a prefix the install
# fails, says what to do and copies nothing.
#
# The VST 3 bundle, when given, goes into ~/.vst3 and into the same
# prefix, whole.
#
#   check-install.sh CMAKE BUILD_DIR MODULE SCRATCH [VST3_BUNDLE MODULE_IN_BUNDLE]
set -euo pipefail
cmake=$1
build=$2
module=$3
scratch=$4
vst3_bundle=${5:-}
vst3_module=${6:-}
name=$(basename "$module")
# A prefix set when configuring would send every install below there, outside
# the build tree: nothing to check then.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ -n "$configured" ]; then
    echo "FAILED: this build was configured with CMAKE_INSTALL_PREFIX=$configured;" \
         "the install into HOME can only be checked in a build without one" >&2
    exit 1
fi
rm -rf "$scratch"
mkdir -p "$scratch"

status=0
fail() {
    echo "FAILED: $*" >&2
    status=1
}
installed() {
    if [ ! -f "$1" ]; then
        fail "$1 was not installed"
    elif ! cmp -s "$module" "$1"; then
        fail "$1 is not the built $module"
    fi
}
absent() {
    [ ! -e "$1" ] || fail "$1 should not have been made"
}
install() {
    echo "--- HOME=${HOME:-} DESTDIR=${DESTDIR:-} cmake --install BUILD $*"
    "$cmake" --install "$build" "$@"
}

bundle_installed() {
    [ -z "$vst3_bundle" ] && return 0
    local copy="$1/$(basename "$vst3_bundle")/$vst3_module"
    if [ ! -f "$copy" ]; then
        fail "$copy was not installed"
    elif ! cmp -s "$vst3_bundle/$vst3_module" "$copy"; then
        fail "$copy is not the built bundle's module"
    fi
}

for user in first second; do
    HOME="$scratch/$user" install
    installed "$scratch/$user/.vst/$name"
    bundle_installed "$scratch/$user/.vst3"
done

HOME="$scratch/third" install --prefix "$scratch/folder"
installed "$scratch/folder/$name"
bundle_installed "$scratch/folder"
absent "$scratch/third"

DESTDIR="$scratch/stage" HOME="$scratch/fourth" install --prefix "$scratch/usr/lib/vst"
installed "$scratch/stage$scratch/usr/lib/vst/$name"
absent "$scratch/usr"
DESTDIR="$scratch/stage" HOME="$scratch/fifth" install
installed "$scratch/stage$scratch/fifth/.vst/$name"
bundle_installed "$scratch/stage$scratch/fifth/.vst3"
absent "$scratch/fifth"

# A wrong folder here would still be inside the scratch folder, under DESTDIR.
echo "--- without HOME"
if output=$(env -u HOME DESTDIR="$scratch/nohome" "$cmake" --install "$build" 2>&1); then
    fail "an install without HOME and without a prefix succeeded"
fi
printf '%s\n' "$output"
grep -q -- "--prefix DIR" <<<"$output" || fail "the error does not point to --prefix DIR"
absent "$scratch/nohome"

# Installs that passed leave nothing behind; failed ones stay for a look.
[ $status -ne 0 ] || rm -rf "$scratch"
exit $status
