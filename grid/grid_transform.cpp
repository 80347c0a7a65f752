#include "grid/grid_transform.h"

#include "grid/grid_codes.h"

#include <cmath>
#include <limits>

namespace tamsel::grid {

std::optional<GeoPosition> TransformToGridDatum(double lat, double lon, const GeoDllFunctions& geoDll) {
    // The library's result says nothing we rely on (a vendor's library may give any value on
    // success): the outputs do. Whatever it leaves unwritten stays no number, and no grid code
    // accepts that.
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    double x = notANumber;
    double y = notANumber;
    if (!geoDll.bound) {
        // The transformation is what is missing: its placeholder speaks, once, and nothing
        // may be computed from its zeros.
        geoDll.coordtrans3(lon, lat, 6, 10, 0, &x, &y, 1, 17, 0, 0);
        return std::nullopt;
    }
    geoDll.setlanguage(2);
    geoDll.coordtrans3(lon, lat, 6, 10, 0, &x, &y, 1, 17, 0, 0);
    if (std::isnan(x) || std::isnan(y))
        return GeoPosition{notANumber, notANumber};
    return GeoPosition{y, x};
}

GridCodes GetGridCodes(const GeoPosition& position) {
    return {GetGridCodeQQQ(position.lat, position.lon), GetGridCodeQYX(position.lat, position.lon)};
}

}  // namespace tamsel::grid
