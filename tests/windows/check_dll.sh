#!/bin/sh
# KRVQuorval.dll exports its entry under both names and nothing else, and
# imports only DLLs that come with Windows: no MinGW runtime beside it.
set -eu
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$1")

exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
if [ "$exports" != "VSTPluginMain main " ]; then
    echo "unexpected exports: $exports" >&2
    exit 1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
status=0
for dll in $imports; do
    case "$dll" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|comdlg32.dll|shell32.dll|ole32.dll|\
        oleaut32.dll|comctl32.dll|msimg32.dll|winmm.dll|uxtheme.dll|shlwapi.dll|version.dll|\
        msvcrt.dll|ucrtbase.dll|api-ms-win-crt-*.dll) ;;
        *) echo "imports a DLL that is not part of Windows: $dll" >&2; status=1 ;;
    esac
done
echo "exports: $exports"
echo "imports:" $imports
exit $status
