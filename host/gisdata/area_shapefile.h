// Area shapefiles in longitude/latitude with the fields item_name and aa_key, made with ogr2ogr
// from GeoJSON text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tamsel::gisdata {

// A rectangular area; neighbours share an edge, overlapping areas share a piece.
struct Area {
    std::string itemName;
    std::string aaKey;
    double west;
    double south;
    double east;
    double north;
};

// Writes file (a ".shp" path; its folder must exist) with one polygon per area, in order.
// Without the key field the table has item_name only.
void MakeAreaShapefile(const std::filesystem::path& file, const std::vector<Area>& areas,
                       bool withKeyField = true);

}  // namespace tamsel::gisdata
