#!/bin/sh
# The bundle's module exports its three entry points and nothing else.
#   check_exports.sh MODULE SYMBOL...
set -eu
module=$1
shift
symbols=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$symbols" != "$expected" ]; then
    echo "unexpected exports: $symbols (expected: $expected)" >&2
    exit 1
fi
echo "exports: $symbols"
