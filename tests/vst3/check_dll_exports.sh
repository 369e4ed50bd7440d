#!/bin/sh
# The bundle's Windows module exports its three entry points and nothing
# else, and imports only DLLs that come with Windows.
#   check_dll_exports.sh MODULE
set -eu
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$1")
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
if [ "$exports" != "ExitDll GetPluginFactory InitDll " ]; then
    echo "unexpected exports: $exports" >&2
    exit 1
fi
status=0
for dll in $(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u); do
    case "$dll" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-crt-*.dll) ;;
        *) echo "imports a DLL that is not part of Windows: $dll" >&2; status=1 ;;
    esac
done
echo "exports: $exports"
exit $status
