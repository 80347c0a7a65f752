#!/usr/bin/env bash
# TamselCheck.exe runs from any folder: it imports nothing but DLLs that every Windows has.
#   check_imports.sh OBJDUMP TamselCheck.exe
set -euo pipefail
imports=$("$1" -p "$2" | awk '/DLL Name:/ { print tolower($3) }' | sort -u | tr '\n' ' ')
echo "TamselCheck.exe imports: $imports"
for dll in $imports; do
    case $dll in
        kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ole32.dll | oleaut32.dll | version.dll | \
        odbc32.dll | shell32.dll | gdi32.dll | comctl32.dll) ;;
        *) echo "FAILED: TamselCheck.exe imports $dll, which a Windows machine need not have"; exit 1 ;;
    esac
done
