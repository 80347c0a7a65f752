// The raster value at a point, asked of gdallocationinfo.
#pragma once

#include "gis/lat_long.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::gis {

// The quoted command for the point (longitude first) and the raster, outer quotes included.
std::string AltitudeCommand(const TLatLong& point, const std::string& rasterPath);

// An optional sign and decimal digits within the signed 32-bit range.
bool IsWholeNumber(std::string_view text);

// The NoData value of the first band in gdalinfo's output ("NoData Value=-9999"), if it has one.
std::optional<double> FirstBandNoData(std::string_view gdalinfoOutput);

// The altitude at the point as a whole-number text, or "" when there is none. A tool answer
// that is not a whole number is shown to the user with the command; a value on a NoData cell is
// no altitude and says so; an empty answer (a point off the raster) says nothing.
std::string QueryAltitude(const TLatLong& point, const std::string& rasterPath);

}  // namespace tamsel::gis
