// A point as the GIS tools are asked about it.
#pragma once

#include <string>

namespace tamsel::gis {

// Latitude and longitude in decimal degrees, as text with "." as the decimal separator.
struct TLatLong {
    std::string Lat;
    std::string Long;
};

}  // namespace tamsel::gis
