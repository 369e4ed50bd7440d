#!/usr/bin/env bash
# The build step that packs a bitmap refuses what it cannot pack with a
# message and a failing exit, and then leaves no output file behind.
#
#   pack_bitmap_refuses.sh PACKER PICTURE.bmp SCRATCH
set -euo pipefail
packer=$1
picture=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"

status=0
# refuses NAME EXPECTED-MESSAGE ARGUMENTS...: the packer must fail, say so and write nothing
refuses() {
    local name=$1 message=$2
    shift 2
    local out="$scratch/$name.qpb"
    if "$packer" "$out" "$@" 2>"$scratch/$name.err"; then
        echo "FAILED: $name: the packer succeeded" >&2
        status=1
    elif ! grep -qF -- "$message" "$scratch/$name.err"; then
        echo "FAILED: $name: the message \"$(cat "$scratch/$name.err")\" does not say \"$message\"" >&2
        status=1
    fi
    if [ -e "$out" ] || [ -e "$out.part" ]; then
        echo "FAILED: $name: a file was left behind" >&2
        status=1
    fi
}

head -c 1000 "$picture" >"$scratch/truncated.bmp"
printf 'not a picture at all, but long enough to be read as a header of one....' >"$scratch/text.bmp"
refuses truncated "is truncated" 1 "$scratch/truncated.bmp"
refuses not-a-bmp "not a BMP file" 1 "$scratch/text.bmp"
refuses missing "cannot be opened" 1 "$scratch/none.bmp"
refuses frames "no whole number of 3 frames" 3 "$picture"
refuses no-frames "not a valid frame count" 0 "$picture"
refuses bad-base "not a valid base resource number" 1 "$picture" x "$picture"
refuses missing-base "cannot be opened" 1 "$picture" 12128 "$scratch/none.bmp"

# A folder that does not exist cannot take the output.
if "$packer" "$scratch/no-such-folder/out.qpb" 1 "$picture" 2>/dev/null; then
    echo "FAILED: writing into a missing folder succeeded" >&2
    status=1
fi
"$packer" "$scratch/good.qpb" 1 "$picture" || { echo "FAILED: a good picture does not pack" >&2; status=1; }
[ -s "$scratch/good.qpb" ] && [ ! -e "$scratch/good.qpb.part" ] || { echo "FAILED: no whole output" >&2; status=1; }
[ $status -ne 0 ] || echo "the packer refuses what it cannot pack"
exit $status
