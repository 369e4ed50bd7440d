#!/bin/sh
# Builds the release preset, renders a short drum and bass signal through
# two factory programs of the plug-in, and draws what the compressor did.
# Everything lands in demo-out/ at the repository root.
#
# QUORVAL_BUILD_DIR=build/mine scripts/demo.sh uses an existing build
# folder of your own instead of the release preset.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${QUORVAL_BUILD_DIR:-}" ]; then
    build=$(cd "$QUORVAL_BUILD_DIR" && pwd)
fi
cd "$root"

if [ -n "${QUORVAL_BUILD_DIR:-}" ]; then
    cmake --build "$build" --target quorval-render
else
    build="$root/build/release"
    cmake --preset release
    cmake --build --preset release
fi

render="$build/tools/render/quorval-render"
out="$root/demo-out"
mkdir -p "$out"

"$render" --generate-demo "$out/drums.wav"
"$render" --program "Default" --plot "$out/drums-default.png" \
    "$out/drums.wav" "$out/drums-default.wav"
"$render" --program "Make it Pump" --plot "$out/drums-make-it-pump.png" \
    "$out/drums.wav" "$out/drums-make-it-pump.wav"
"$render" --program "Bus Comp 1" --plot "$out/drums-bus-comp-1.png" \
    "$out/drums.wav" "$out/drums-bus-comp-1.wav"

echo
echo "Test signal:  $out/drums.wav"
echo "Rendered:     $out/drums-default.wav"
echo "              $out/drums-make-it-pump.wav"
echo "              $out/drums-bus-comp-1.wav"
echo "Plots:        $out/drums-default.png"
echo "              $out/drums-make-it-pump.png"
echo "              $out/drums-bus-comp-1.png"
