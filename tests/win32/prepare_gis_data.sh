#!/usr/bin/env bash
# The demo GIS data (elevation raster, area shapefiles) for the commands under Wine, as the
# Linux build's tamsel-host makes them for its demo home: copied to C:\GIS of the Wine prefix,
# and the demo home's settings file beside them for the tests to use; and the corpus of elevation
# models and shapefiles in C:\GIS\corpus, made by the Linux build's make_gis_corpus.
#   prepare_gis_data.sh LINUX_BIN_DIR        (WINEPREFIX names the prefix)
set -euo pipefail
linux=$1
if [ ! -x "$linux/tamsel-host" ] || [ ! -x "$linux/make_gis_corpus" ] || [ -z "${WINEPREFIX:-}" ]; then
  echo "prepare_gis_data: needs $linux/tamsel-host, $linux/make_gis_corpus and WINEPREFIX" >&2
  exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$linux/tamsel-host" --home "$home/demo" demo >/dev/null
rm -rf "$WINEPREFIX/drive_c/GIS"
cp -r "$home/demo/drive_c/GIS" "$WINEPREFIX/drive_c/GIS"
cp "$home/demo/ADDINS/Tamsel.ini" "$WINEPREFIX/drive_c/GIS/Tamsel.ini"
"$linux/make_gis_corpus" "$WINEPREFIX/drive_c/GIS/corpus"
echo "prepare_gis_data: demo GIS data in $WINEPREFIX/drive_c/GIS"
