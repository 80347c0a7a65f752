#!/bin/sh
# Makes a GeoTIFF and a shapefile with the Linux GDAL tools, asks those tools what the add-in
# will ask, then runs the Windows check program on the stand-ins under Wine.
#
#   run_gdal_bridge_check.sh WORKDIR WINE CHECK_EXE TOOLS_DIR
#
# WINEPREFIX comes from the environment; the raster goes onto its drive C:.
set -eu
work=$(mkdir -p "$1" && cd "$1" && pwd)
wine=$2
check=$3
tools=$(cd "$4" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
if [ ! -d "$WINEPREFIX/drive_c" ]; then
    echo "no Wine prefix at $WINEPREFIX: start the session first (tools/wine-session start BUILD_DIR)" >&2
    exit 1
fi

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

rm -rf "$work/expected" "$work/admin areas"
mkdir -p "$work/expected" "$work/admin areas" "$WINEPREFIX/drive_c/tamsel-bridge"

# An elevation raster over Darmstadt whose every cell holds a value of its own.
awk 'BEGIN {
    print "ncols 40"; print "nrows 40"; print "xllcorner 8.4"; print "yllcorner 49.7"; print "cellsize 0.01"
    print "NODATA_value -9999"
    for (row = 0; row < 40; ++row) { line = ""; for (col = 0; col < 40; ++col) line = line " " (100 + row * 40 + col + 0.25); print line }
}' >"$work/dem.asc"
raster=$WINEPREFIX/drive_c/tamsel-bridge/dem.tif
gdal_translate -q -of GTiff -ot Float32 -a_srs EPSG:4326 "$work/dem.asc" "$raster"

# Two municipalities with names beyond ASCII, kept in UTF-8.
cat >"$work/gemeinden.csv" <<'CSV'
WKT,item_name,aa_key
"POLYGON ((8.55 49.80,8.70 49.80,8.70 49.95,8.55 49.95,8.55 49.80))",Mühltal,NBNSYS0000000001
"POLYGON ((8.70 49.80,8.90 49.80,8.90 49.95,8.70 49.95,8.70 49.80))",Groß-Umstadt,NBNSYS0000000002
CSV
shapefile="$work/admin areas/gemeinden.shp"
ogr2ogr -f "ESRI Shapefile" -a_srs EPSG:4326 -oo KEEP_GEOM_COLUMNS=NO -lco ENCODING=UTF-8 "$shapefile" "$work/gemeinden.csv"

lon=8.6234
lat=49.8712
# expected NAME TOOL ARGS...: standard output, then standard error, as the stand-in hands them on
# (each LF as CR LF, as a Windows build of the tool writes its lines).
expected() {
    name=$1
    shift
    set +e
    "$@" </dev/null >"$work/expected/$name.out" 2>"$work/expected/$name.err"
    echo $? >"$work/expected/$name.code"
    set -e
    cat "$work/expected/$name.out" "$work/expected/$name.err" | sed -z 's/\n/\r\n/g' >"$work/expected/$name.txt"
}
expected gdallocationinfo gdallocationinfo -valonly -wgs84 "$raster" "$lon" "$lat"
expected ogrinfo ogrinfo -ro -q -geom=NO -spat "$lon" "$lat" "${lon}1" "${lat}1" "$shapefile" \
    -sql "SELECT item_name, aa_key from gemeinden"
expected gdalinfo_missing gdalinfo "$work/no such.tif"
grep -q Mühltal "$work/expected/ogrinfo.txt" || { echo "FAILED: the Linux ogrinfo did not find the area"; exit 1; }

exec "$wine" "$check" "$(windows_path "$tools")" "$(windows_path "$work")" 'C:\tamsel-bridge\dem.tif' "$lon" "$lat"
