// From a sample's stored position to the grid's geographic system, as the grid button does it.
#pragma once

#include "grid/geodll32.h"

#include <optional>
#include <string>

namespace tamsel::grid {

struct GeoPosition {
    double lat;
    double lon;
};

// The WGS 84 position in the grid's geographic system (DHDN), through the geodetic library:
// setlanguage(2), then coordtrans3 from system 6/10 to 1/17. nullopt when the library is
// missing; its placeholder has then shown its message, once. The library's result is not
// examined: a position whose outputs the library leaves unwritten comes back as NaN, which no
// grid code accepts.
std::optional<GeoPosition> TransformToGridDatum(double lat, double lon,
                                                const GeoDllFunctions& geoDll = GeoDll());

struct GridCodes {
    std::string qqq;
    std::string qyx;
};

// Both grid codes of a position already in the grid's geographic system.
GridCodes GetGridCodes(const GeoPosition& position);

}  // namespace tamsel::grid
