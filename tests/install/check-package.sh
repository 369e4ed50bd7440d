#!/usr/bin/env bash
# The package the `package` target writes, made with the same CPack
# configuration into a scratch folder inside the build tree: its file name,
# exactly its files (one folder holding the plug-in module, README.txt,
# LICENSE and THIRD-PARTY.txt), the module byte for byte the built one that
# the other tests load, a README that gives the version, where each plug-in
# file goes and where the settings live, the repository's licence and
# notices, and a notice naming every shared library a packed Linux module
# or program needs beyond the C library; and, when QUORVAL_CHECK_PACKAGE_SIZES
# is 1 (a release build: debug information and sanitizers make the modules
# many times larger), the sizes a download should have: each plug-in module
# in the package at most 4 MiB, the package at most 12 MiB. Further files a
# package must hold (another plug-in format) follow as paths inside the
# package's folder.
#
#   check-package.sh CMAKE CPACK BUILD_DIR PACKAGE_FILE VERSION SCRATCH MODULE [FILE...]
set -euo pipefail
cmake=$1
cpack=$2
build=$3
package_file=$4
version=$5
scratch=$6
module=$7
shift 7
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/unpacked"

status=0
fail() {
    echo "FAILED: $*" >&2
    status=1
}

(cd "$build" && "$cpack" --config CPackConfig.cmake -B "$scratch/made")
made=$(cd "$scratch/made" && find . -maxdepth 1 -type f \( -name '*.zip' -o -name '*.tar.gz' \) | sed 's|^\./||')
if [ "$made" != "$package_file" ]; then
    echo "FAILED: expected the package $package_file, CPack made: ${made:-nothing}" >&2
    exit 1
fi
package="$scratch/made/$package_file"
top=${package_file%.zip}
top=${top%.tar.gz}

entries=$("$cmake" -E tar tf "$package" | grep -v '/$' | sort | tr '\n' ' ')
expected=$(for file in "$(basename "$module")" README.txt LICENSE THIRD-PARTY.txt "$@"; do printf '%s/%s\n' "$top" "$file"; done |
           sort | tr '\n' ' ')
[ "$entries" = "$expected" ] || fail "the package holds: $entries; expected: $expected"

(cd "$scratch/unpacked" && "$cmake" -E tar xf "$package")
cmp "$module" "$scratch/unpacked/$top/$(basename "$module")" || fail "the packed module is not the built $module"

for notice in LICENSE THIRD-PARTY.txt; do
    cmp "$source_dir/$notice" "$scratch/unpacked/$top/$notice" || fail "the packed $notice is not the repository's"
done
grep -qF "Copyright (c) 2027 KRV Quorval developers" "$scratch/unpacked/$top/LICENSE" ||
    fail "LICENSE does not carry the copyright line"
# Every shared library a packed Linux module or program needs, but the C
# library's own, has its licence named in the notices.
notices="$scratch/unpacked/$top/THIRD-PARTY.txt"
while IFS= read -r -d '' packed; do
    case $(head -c 4 "$packed" | od -An -c | tr -d ' ') in
        177ELF) ;;
        *) continue ;;
    esac
    for needed in $(readelf -d "$packed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        stem=${needed#lib}
        stem=${stem%%.so*}
        case $stem in
            # The C library, and the sanitizer runtimes of a test build.
            c | m | dl | rt | pthread | ld-linux-x86-64 | asan | ubsan | tsan | lsan) continue ;;
        esac
        # Named as libfoo, foolib (zlib) or foo on its own.
        grep -qiF -e "lib$stem" -e "${stem}lib" "$notices" || grep -qiwF -- "$stem" "$notices" ||
            fail "THIRD-PARTY.txt does not name $needed, which ${packed#"$scratch/unpacked/"} links"
    done
done < <(find "$scratch/unpacked/$top" -type f -print0)

package_bytes=$(wc -c < "$package")
if [ "${QUORVAL_CHECK_PACKAGE_SIZES:-0}" = 1 ]; then
    max_module_bytes=$((4 * 1024 * 1024))
    max_package_bytes=$((12 * 1024 * 1024))
    [ "$package_bytes" -le "$max_package_bytes" ] ||
        fail "$package_file is $package_bytes bytes, more than $max_package_bytes"
    modules=0
    while IFS= read -r -d '' file; do
        modules=$((modules + 1))
        bytes=$(wc -c < "$file")
        [ "$bytes" -le "$max_module_bytes" ] ||
            fail "${file#"$scratch/unpacked/"} is $bytes bytes, more than $max_module_bytes"
    done < <(find "$scratch/unpacked" -type f \( -name '*.so' -o -name '*.dll' \) -print0)
    [ "$modules" -gt 0 ] || fail "no plug-in module in the package to measure"
fi

readme="$scratch/unpacked/$top/README.txt"
for text in "KRV Quorval $version" \
            "KRVQuorval.dll" 'C:\Program Files\Common Files\VST2' \
            "KRVQuorval.so" "~/.vst" "/usr/local/lib/vst" "LXVST_PATH" "Linux VST Path" "MIT licence" \
            "KRVQuorval.vst3" 'C:\Program Files\Common Files\VST3' "~/.vst3" "/usr/local/lib/vst3" \
            'HKEY_CURRENT_USER\SOFTWARE\Velmoraworks\KRVQV1' "~/.config/Velmoraworks/KRVQV1/"; do
    grep -qF -- "$text" "$readme" || fail "README.txt does not mention $text"
done
# A package that passed leaves nothing behind: packed and unpacked it takes
# as much room as a build. One that failed stays for a look.
if [ $status -eq 0 ]; then
    echo "$package_file ($package_bytes bytes): $entries"
    rm -rf "$scratch"
fi
exit $status
