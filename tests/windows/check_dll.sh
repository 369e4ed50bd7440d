#!/bin/sh
# A Windows module exports the given names and nothing else, and imports
# only the given DLLs, all of which come with Windows: no MinGW runtime
# beside it.
#   check_dll.sh MODULE [EXPORTS [DLLS]]
# EXPORTS and DLLS are lists separated by spaces (a DLL may be a pattern);
# without them, those of KRVQuorval.dll. No file names are expanded.
set -euf
module=$1
expected=${2:-VSTPluginMain main}
allowed=${3:-kernel32.dll user32.dll gdi32.dll advapi32.dll comdlg32.dll shell32.dll ole32.dll \
oleaut32.dll comctl32.dll msimg32.dll winmm.dll uxtheme.dll shlwapi.dll version.dll \
msvcrt.dll ucrtbase.dll api-ms-win-crt-*.dll}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$module")

exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
expected=$(printf '%s\n' $expected | sort | tr '\n' ' ')
if [ "$exports" != "$expected" ]; then
    echo "unexpected exports: $exports (expected: $expected)" >&2
    exit 1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
status=0
for dll in $imports; do
    known=no
    for pattern in $allowed; do
        case "$dll" in
            $pattern) known=yes ;;
        esac
    done
    if [ "$known" = no ]; then
        echo "imports a DLL that is not part of Windows: $dll" >&2
        status=1
    fi
done
echo "exports: $exports"
echo "imports:" $imports
exit $status
