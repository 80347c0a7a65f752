// WGS 84 and DHDN without PROJ: geographic to geocentric, the published 7-parameter Helmert
// transformation between the datums, geocentric back to geographic. Used where PROJ is not
// available (the Windows build of our geodetic library), beside the BETA2007 grid as PROJ
// uses them (geodesy/datum_transformations.h).
#pragma once

#include "geodesy/known_systems.h"

#include <optional>

namespace tamsel::geodesy {

struct Ellipsoid {
    double semiMajorAxis;      // metres
    double inverseFlattening;
};

inline constexpr Ellipsoid kWgs84Ellipsoid{6378137.0, 298.257223563};
inline constexpr Ellipsoid kBessel1841{6377397.155, 299.1528128};

// A 7-parameter Helmert transformation in the position vector convention:
// target = T + (1 + s * 1e-6) * R * source, with R the rotation matrix for small angles
//   |  1  -rz  ry |
//   |  rz  1  -rx |
//   | -ry  rx  1  |
struct Helmert {
    double tx, ty, tz;  // metres
    double rx, ry, rz;  // arc seconds
    double s;           // parts per million
};

// DHDN to WGS 84 (2), EPSG:1777, the set PROJ gives DHDN (EPSG:4314) as its towgs84, and the
// one it uses where neither the grid nor the eastern set applies: published from DHDN to
// WGS 84, accuracy 3 m.
inline constexpr Helmert kDhdnToWgs84{598.1, 73.7, 418.2, 0.202, 0.045, -2.455, 6.7};
// DHDN to WGS 84 (3), EPSG:15869, for the states of former East Germany: accuracy 2 m.
inline constexpr Helmert kDhdnToWgs84East{612.4, 77.0, 440.2, -0.054, 0.057, -2.797, 2.55};

struct Geocentric {
    double x, y, z;  // metres
};

struct LonLat {
    double lon;  // decimal degrees, east positive
    double lat;  // decimal degrees, north positive
};

// A position on the ellipsoid (height 0) as geocentric coordinates.
Geocentric ToGeocentric(const LonLat& position, const Ellipsoid& ellipsoid);
// The geographic position of geocentric coordinates; the height above the ellipsoid is dropped.
LonLat ToGeographic(const Geocentric& point, const Ellipsoid& ellipsoid);

// The transformation as published, from its source frame to its target frame.
Geocentric ApplyHelmert(const Helmert& helmert, const Geocentric& source);
// Its inverse, from the target frame back to the source frame:
// source = R^T * (target - T) / (1 + s * 1e-6).
Geocentric ApplyHelmertInverse(const Helmert& helmert, const Geocentric& target);

// position from one geographic system into another, both on the ellipsoid surface (height 0 in
// the source system, the target height dropped). The same system gives the position unchanged.
// Nullopt for a position that is no place on Earth: a coordinate that is not a finite number,
// or a latitude beyond the poles.
std::optional<LonLat> TransformGeographic(const LonLat& position, GeographicSystem source,
                                          GeographicSystem target);
// The same with another set of parameters from DHDN to WGS 84.
std::optional<LonLat> TransformGeographic(const LonLat& position, GeographicSystem source,
                                          GeographicSystem target, const Helmert& dhdnToWgs84);

}  // namespace tamsel::geodesy
