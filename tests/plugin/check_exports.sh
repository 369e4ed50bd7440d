#!/bin/sh
# The plug-in module exports its entry under both names and nothing else.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$symbols" != "VSTPluginMain main " ]; then
    echo "unexpected exports: $symbols" >&2
    exit 1
fi
echo "exports: $symbols"
