#!/usr/bin/env bash
# The bundle's Turtle files checked with sord_validate against the LV2
# vocabularies installed (the bundles that describe an LV2 vocabulary or an
# ontology, not other plug-ins): no error, no warning, every file read, and
# the vocabularies that define the terms we use among them.
#
#   validate_bundle.sh BUNDLE_DIR LV2_SPEC_DIR
set -uo pipefail
bundle=$1
spec_dir=$2

if ! command -v sord_validate > /dev/null; then
    echo "FAILED: sord_validate is missing (Debian package sordi)" >&2
    exit 1
fi
vocabularies=()
for folder in "$spec_dir"/*.lv2; do
    manifest="$folder/manifest.ttl"
    if [ -f "$manifest" ] && grep -qE "lv2:Specification|owl:Ontology" "$manifest" &&
       ! grep -q "lv2:Plugin" "$manifest"; then
        mapfile -t -O ${#vocabularies[@]} vocabularies < <(find "$folder" -name '*.ttl' | sort)
    fi
done
for needed in core.lv2/lv2core.ttl ui.lv2/ui.ttl units.lv2/units.ttl presets.lv2/presets.ttl \
              port-props.lv2/port-props.ttl schemas.lv2/doap.ttl schemas.lv2/foaf.ttl; do
    if [ ! -f "$spec_dir/$needed" ]; then
        echo "FAILED: $spec_dir/$needed is missing (Debian package lv2-dev)" >&2
        exit 1
    fi
done
ours=("$bundle/manifest.ttl" "$bundle/KRVQuorval.ttl" "$bundle/presets.ttl")

output=$(sord_validate "${vocabularies[@]}" "${ours[@]}" 2>&1)
status=$?
echo "$output"
expected_count=$((${#vocabularies[@]} + ${#ours[@]}))
if [ $status -ne 0 ] || grep -qE "^(error|warning):|^Skipping|Skipping file" <<< "$output" ||
   ! grep -qF "Found 0 errors among $expected_count files" <<< "$output"; then
    echo "FAILED: sord_validate found problems in the bundle (status $status)" >&2
    exit 1
fi
