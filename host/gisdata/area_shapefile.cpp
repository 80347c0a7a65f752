/*
 * Writes a shapefile of rectangular areas by first building GeoJSON text, one polygon feature per
 * area in the given order, with item_name and optionally aa_key as properties. The text goes to a
 * .geojson file beside the target, any earlier shapefile parts are removed, ogr2ogr converts the
 * GeoJSON, and the GeoJSON file is then deleted.
 */
#include "host/gisdata/area_shapefile.h"

#include "host/gisdata/gdal_tools.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tamsel::gisdata {
namespace fs = std::filesystem;
namespace {

// Escapes only quotes and backslashes, so Say "x" becomes "Say \"x\"".
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    return json + "\"";
}

std::string Number(double value) {
    char buffer[32];
    // %.10g writes 9.94 as 9.94 and 50.5 as 50.5, without trailing zeros.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string Feature(const Area& area, bool withKeyField) {
    const std::string w = Number(area.west), s = Number(area.south), e = Number(area.east),
                      n = Number(area.north);
    std::string properties = "\"item_name\":" + JsonString(area.itemName);
    if (withKeyField)
        properties += ",\"aa_key\":" + JsonString(area.aaKey);
    // The ring runs south-west, south-east, north-east, north-west and repeats the first corner to
    // close it, as GeoJSON polygons require.
    return "{\"type\":\"Feature\",\"properties\":{" + properties +
           "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[" + w + "," + s + "],[" + e + "," + s +
           "],[" + e + "," + n + "],[" + w + "," + n + "],[" + w + "," + s + "]]]}}";
}

}  // namespace

void MakeAreaShapefile(const fs::path& file, const std::vector<Area>& areas, bool withKeyField) {
    std::string json = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (std::size_t i = 0; i < areas.size(); ++i)
        json += (i ? ",\n" : "\n") + Feature(areas[i], withKeyField);
    json += "\n]}\n";
    // gemeinden.shp gives gemeinden.geojson in the same folder.
    const fs::path source = fs::path(file).replace_extension(".geojson");
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << json;
        if (!out)
            throw std::runtime_error("cannot write " + source.string());
    }
    std::error_code error;
    // The error_code overload lets parts that do not exist pass silently, and ogr2ogr starts with
    // no earlier output present.
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        fs::remove(fs::path(file).replace_extension(extension), error);
    RunGdalTool({"ogr2ogr", "-f", "ESRI Shapefile", "-lco", "ENCODING=UTF-8", file.string(), source.string()});
    fs::remove(source, error);
}

}  // namespace tamsel::gisdata
