#!/bin/sh
# Writes the expected answers of GeoDLL32.DLL with PROJ's cs2cs, then runs the Windows check
# program on them under Wine.
#
#   run_geodll_check.sh WORKDIR WINE CHECK_EXE [OBJDUMP DLL]
#
# WINEPREFIX comes from the environment. The check program loads GeoDLL32.DLL from its own
# folder. With OBJDUMP and DLL given, the library must import system DLLs only.
set -eu
workdir=$1
wine=$2
check=$3
mkdir -p "$workdir"
table=$workdir/geodll_expected.txt
points=$workdir/geodll_points.txt
: >"$table"

# Longitude and latitude: a net over Germany, its borders, Europe beyond, and far places.
awk 'BEGIN {
    for (lat = 47.25; lat <= 55.1; lat += 0.55)
        for (lon = 5.8; lon <= 15.1; lon += 0.65)
            printf "%.2f %.2f\n", lon, lat
    print "2.3522 48.8566"; print "16.3738 48.2082"; print "-3.7038 40.4168"; print "24.9384 60.1699"
    print "-21.9426 64.1466"; print "0 0"; print "151.2093 -33.8688"; print "-179.9 89.9"; print "179.99 -89.99"
}' >"$points"

wgs84='+proj=longlat +datum=WGS84 +no_defs +type=crs'
# DHDN to WGS 84 (2), EPSG:1777, position vector convention.
dhdn='+proj=longlat +ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +no_defs +type=crs'

# cases SOURCE TARGET TOLERANCE: appends one line per point; stdin gives "lon lat" and the
# expected "lon lat" side by side.
cases() {
    awk -v head="$1 $2" -v tolerance="$3" '{ printf "%s %s %s %s %s %s\n", head, $1, $2, tolerance, $3, $4 }' >>"$table"
}

# The Helmert transformation itself, both ways.
cs2cs -f %.12f $wgs84 +to $dhdn <"$points" | paste -d ' ' "$points" - | cases "6 10" "1 17" 1e-8
cs2cs -f %.12f $dhdn +to $wgs84 <"$points" | paste -d ' ' "$points" - | cases "1 17" "6 10" 1e-8
# What the PROJ-based library on Linux answers: PROJ's own choice, the BETA2007 grid in Germany.
awk '{ print $2, $1 }' "$points" | cs2cs -f %.12f EPSG:4326 EPSG:4314 | awk '{ print $2, $1 }' |
    paste -d ' ' "$points" - | cases "6 10" "1 17" 1e-4
# A system to itself is the identity.
paste -d ' ' "$points" "$points" | cases "6 10" "6 10" 0
paste -d ' ' "$points" "$points" | cases "1 17" "1 17" 0

if [ $# -ge 5 ]; then
    imports=$("$4" -p "$5" | awk '/DLL Name:/ { print tolower($3) }' | sort -u | tr '\n' ' ')
    echo "GeoDLL32.DLL imports: $imports"
    for dll in $imports; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
            *) echo "FAILED: GeoDLL32.DLL imports $dll"; exit 1 ;;
        esac
    done
fi

# Drive Z: is the Unix root.
table_windows=Z:$(cd "$(dirname "$table")" && pwd | tr / '\\')\\$(basename "$table")
cd "$(dirname "$check")"
exec "$wine" "$check" "$table_windows"
