// The coordinate systems our geodetic library knows, numbered as its callers number them:
// a system number and a datum number.
#pragma once

#include <optional>

namespace tamsel::geodesy {

// Both geographic, in decimal degrees with the longitude as x.
enum class GeographicSystem {
    Wgs84,  // system 6, datum 10
    Dhdn,   // system 1, datum 17: the Potsdam datum of the map-sheet grid, Bessel 1841 ellipsoid
};

// The system a caller's pair of numbers names, or nullopt for a pair we do not know.
std::optional<GeographicSystem> FindSystem(int system, int datum);

}  // namespace tamsel::geodesy
