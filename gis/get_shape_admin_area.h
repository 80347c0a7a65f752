// The administrative area at a point, asked of ogrinfo.
#pragma once

#include "gis/lat_long.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::gis {

// The layer name: the file name without folder and without its last extension.
std::string LayerName(const std::string& shapefilePath);

// The layer name as it goes into the command's -sql argument: quoted for OGR's SQL, so that a
// name with a blank, an apostrophe, a leading minus or any other character is taken as a name;
// its double quotes written as the quoted argument needs them.
std::string QuotedLayerName(const std::string& layerName);

// The quoted command that asks for item_name and aa_key of the polygons meeting a small
// rectangle at the point, outer quotes included.
std::string AdminAreaCommand(const TLatLong& point, const std::string& shapefilePath);

// The tool's output as trimmed items, one per line: a line holding a double quote is broken
// at its first lone quote and the rest of it at blanks, as a quoted list reads it. Each line
// is read on its own: no item reaches over a line end.
std::vector<std::string> SplitOutputItems(std::string_view output);

// The value of the first field line of aa_key ("aa_key (TYPE) = VALUE", trimmed), trimmed;
// "" when there is none, or when its value is empty or GDAL's "(null)". Lines that only
// mention aa_key (a layer or folder so named, another field's value) never count.
std::string AreaKeyInItems(const std::vector<std::string>& items);

// What ogrinfo said about one point and one shapefile, read by the area command's rules.
struct AreaAnswer {
    std::string command;    // as run, outer quotes included
    std::string output;     // as the tool printed it
    std::string errorLine;  // the first item when it begins with "ERROR", else ""
    std::string key;        // the aa_key of the first polygon found, or ""
};

// Runs ogrinfo at the point as the command does and reads its answer. Shows nothing.
AreaAnswer AskAdminArea(const TLatLong& point, const std::string& shapefilePath);

// The aa_key of the first polygon found at the point, or "". A tool error (a first line
// beginning with "ERROR") is shown to the user with the command.
std::string QueryAdminAreaKey(const TLatLong& point, const std::string& shapefilePath);

}  // namespace tamsel::gis
