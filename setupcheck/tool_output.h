// What the setup check reads from the GDAL tools' output, and the connection string as it may
// be shown.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::setupcheck {

// The first line that is not blank, trimmed, at most 200 characters (a longer one cut with
// "..."); "" for an output without text.
std::string FirstLine(std::string_view output);

// What a tool said when it failed: its first "ERROR" line, else its first line that is not
// just "FAILURE:".
std::string FailureText(std::string_view output);

// gdalinfo FILE.
struct RasterSummary {
    bool opened = false;  // a "Driver:" line
    std::string driver;   // its short name (GTiff)
    std::string width;
    std::string height;
    int bands = 0;        // lines "Band N ..."
};
RasterSummary ReadRasterSummary(std::string_view gdalinfoOutput);

// ogrinfo -ro -so -al FILE, for a file of one layer.
struct LayerSummary {
    bool opened = false;  // a "Layer name:" line
    std::string name;
    std::string featureCount;
    std::vector<std::string> fields;  // field names as the file has them
    std::optional<std::array<double, 4>> extent;  // west, south, east, north
    std::string extentText;                       // as the tool wrote it
};
LayerSummary ReadLayerSummary(std::string_view ogrinfoOutput);

// Whether the layer has the field; OGR's SQL matches field names without regard to case.
bool HasField(const LayerSummary& layer, std::string_view field);

// Whether every corner lies within longitude -180..180 and latitude -90..90.
bool ExtentInDegrees(const std::array<double, 4>& extent);

// A position in degrees.
struct LonLat {
    double lon = 0;
    double lat = 0;
};

// Points inside the raster described by gdalinfo's output, its centre first, then eight more
// spread over it: between its corners in degrees where gdalinfo gives them ("6d41'43.21"E"),
// else between its corners as written (a raster without a coordinate system, or one whose
// coordinate system cannot be converted). None without corner coordinates.
std::vector<LonLat> PointsInsideRaster(std::string_view gdalinfoOutput);

// A point inside the first polygon of ogrinfo's output for one feature (its WKT geometry,
// POLYGON or MULTIPOLYGON, the feature's last line): on the line halfway up the widest band of the polygon that holds no
// vertex, in the middle of its widest stretch inside. None without such a geometry.
std::optional<LonLat> PointInFirstPolygon(std::string_view ogrinfoOutput);

// The connection string with the values of Password and PWD replaced by "***".
std::string MaskedConnectionString(std::string_view connectionString);

}  // namespace tamsel::setupcheck
