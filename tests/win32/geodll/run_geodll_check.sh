#!/bin/sh
# Writes the expected answers of GeoDLL32.DLL with PROJ's cs2cs (what the Linux library, on
# PROJ, answers), then runs the Windows check program on them under Wine: once with the
# BETA2007 grid file beside the library, once without it and once with a damaged one, where
# the library must answer as PROJ does without the grid.
#
#   run_geodll_check.sh WORKDIR WINE CHECK_EXE GRID_FILE [OBJDUMP DLL]
#
# WINEPREFIX comes from the environment. The check program loads GeoDLL32.DLL from its own
# folder. With OBJDUMP and DLL given, the library must import system DLLs only.
set -eu
workdir=$1
wine=$2
check=$3
grid=$4
mkdir -p "$workdir"
points=$workdir/geodll_points.txt
edges=$workdir/geodll_cell_edges.txt
few=$workdir/geodll_few_points.txt

# Longitude and latitude: a net over Germany, its borders, Europe beyond, and far places.
awk 'BEGIN {
    for (lat = 47.25; lat <= 55.1; lat += 0.55)
        for (lon = 5.8; lon <= 15.1; lon += 0.65)
            printf "%.2f %.2f\n", lon, lat
    print "2.3522 48.8566"; print "16.3738 48.2082"; print "-3.7038 40.4168"; print "24.9384 60.1699"
    print "-21.9426 64.1466"; print "0 0"; print "151.2093 -33.8688"; print "-179.9 89.9"; print "179.99 -89.99"
}' >"$few"

# Over the grid (5.5 to 15 2/3 degrees east, 47 to 55.3 north) and a little beyond: a net, the
# grid's nodes, and a hair inside and outside the grid's borders and the borders of the areas
# in which PROJ takes the grid or one of the Helmert sets.
{
    cat "$few"
    awk 'BEGIN {
        for (lat = 46.9; lat <= 55.4; lat += 0.075)
            for (lon = 5.4; lon <= 15.8; lon += 0.1)
                printf "%.6f %.6f\n", lon, lat
        for (row = 0; row < 84; ++row)
            for (column = 0; column < 62; ++column)
                printf "%.15f %.15f\n", 5.5 + column / 6, 47 + row / 10
        split("5.5 5.86 9.92 13.84 15.04 15.666666666666667", lons, " ")
        split("47 47.27 50.2 54.74 55.09 55.3", lats, " ")
        for (d = -1e-9; d <= 1.5e-9; d += 1e-9) {
            for (lat = 47; lat <= 55.3; lat += 0.1)
                for (i = 1; i <= 6; ++i)
                    printf "%.15f %.15f\n", lons[i] + d, lat
            for (lon = 5.5; lon <= 15.7; lon += 0.1)
                for (i = 1; i <= 6; ++i)
                    printf "%.15f %.15f\n", lon, lats[i] + d
        }
    }'
    # Positions whose DHDN position lies on a sheet's or a cell's edge (eighths and tenths of a
    # sheet's width, eighths and sixths of its height), through PROJ from DHDN.
    awk 'BEGIN {
        split("0 0.125 0.1 0.375 0.5", parts, " ")
        for (lat = 47; lat <= 55.3; lat += 0.73)
            for (column = 0; column < 62; ++column)
                for (i = 1; i <= 5; ++i)
                    printf "%.15f %.15f\n", lat, 35 / 6 + (column - 3) / 6 + parts[i] / 6
        split("0 0.125 0.16666666666666667 0.375 0.5", parts, " ")
        for (lon = 5.5; lon <= 15.7; lon += 0.83)
            for (row = 0; row < 84; ++row)
                for (i = 1; i <= 5; ++i)
                    printf "%.15f %.15f\n", 55.3 - row / 10 - parts[i] / 10, lon
    }' | cs2cs -f %.17g EPSG:4314 EPSG:4326 | awk '{ print $2, $1 }'
} >"$points"

# cases SOURCE TARGET TOLERANCE: one line per point; stdin gives "lon lat" and the expected
# "lon lat" side by side.
cases() {
    awk -v head="$1 $2" -v tolerance="$3" '{ printf "%s %s %s %s %s %s\n", head, $1, $2, tolerance, $3, $4 }'
}
# The Linux library's answers: PROJ's own choice, through cs2cs, which reads and writes
# latitude first; PROJ_DATA set: with that folder's files only.
proj() {
    awk '{ print $2, $1 }' "$3" | cs2cs -f %.17g "$1" "$2" | awk '{ print $2, $1 }' | paste -d ' ' "$3" -
}
# table FILE: the cases of one run, a tenth of a millimetre being 1e-9 degrees.
table() {
    {
        proj EPSG:4326 EPSG:4314 "$points" | cases "6 10" "1 17" 1e-9
        proj EPSG:4314 EPSG:4326 "$points" | cases "1 17" "6 10" 1e-9
        # A system to itself is the identity.
        paste -d ' ' "$few" "$few" | cases "6 10" "6 10" 0
        paste -d ' ' "$few" "$few" | cases "1 17" "1 17" 0
    } >"$1"
}

if [ $# -ge 6 ]; then
    imports=$("$5" -p "$6" | awk '/DLL Name:/ { print tolower($3) }' | sort -u | tr '\n' ' ')
    echo "GeoDLL32.DLL imports: $imports"
    for dll in $imports; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
            *) echo "FAILED: GeoDLL32.DLL imports $dll"; exit 1 ;;
        esac
    done
fi

# Drive Z: is the Unix root.
windows_path() { printf 'Z:%s\\%s\n' "$(cd "$(dirname "$1")" && pwd | tr / '\\')" "$(basename "$1")"; }

# With the grid: the check program beside the build's library and its grid file.
table "$workdir/geodll_expected.txt"
[ -f "$(dirname "$check")/BETA2007.gsb" ] || { echo "FAILED: no BETA2007.gsb beside $check"; exit 1; }
echo "With BETA2007.gsb:"
(cd "$(dirname "$check")" && "$wine" "$check" "$(windows_path "$workdir/geodll_expected.txt")")

# Without it and with a damaged one: the library and the program copied to folders of their own.
mkdir -p "$workdir/proj-without-grid"
ln -sf "$(dirname "$grid")/proj.db" "$workdir/proj-without-grid/proj.db"
PROJ_DATA=$workdir/proj-without-grid PROJ_LIB=$workdir/proj-without-grid table "$workdir/geodll_expected_without_grid.txt"
dll=$(dirname "$check")/GeoDLL32.DLL
for case in missing damaged; do
    folder=$workdir/grid-$case
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$check" "$dll" "$folder/"
    # Damaged: the header promises more nodes than the file holds.
    [ $case = damaged ] && head -c 40000 "$grid" >"$folder/BETA2007.gsb"
    echo "BETA2007.gsb $case:"
    (cd "$folder" && "$wine" "$folder/$(basename "$check")" "$(windows_path "$workdir/geodll_expected_without_grid.txt")")
done
