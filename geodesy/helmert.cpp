#include "geodesy/helmert.h"

#include <cmath>
#include <numbers>

namespace tamsel::geodesy {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600.0;

double EccentricitySquared(const Ellipsoid& ellipsoid) {
    const double f = 1.0 / ellipsoid.inverseFlattening;
    return f * (2.0 - f);
}

// The radius of curvature in the prime vertical at geodetic latitude phi.
double PrimeVerticalRadius(const Ellipsoid& ellipsoid, double eccentricitySquared, double phi) {
    const double sinPhi = std::sin(phi);
    return ellipsoid.semiMajorAxis / std::sqrt(1.0 - eccentricitySquared * sinPhi * sinPhi);
}

struct Rotation {
    double rx, ry, rz;  // radians
};

Rotation RotationOf(const Helmert& helmert) {
    return {helmert.rx * kRadiansPerArcSecond, helmert.ry * kRadiansPerArcSecond,
            helmert.rz * kRadiansPerArcSecond};
}

double ScaleOf(const Helmert& helmert) { return 1.0 + helmert.s * 1e-6; }

const Ellipsoid& EllipsoidOf(GeographicSystem system) {
    return system == GeographicSystem::Wgs84 ? kWgs84Ellipsoid : kBessel1841;
}

}  // namespace

Geocentric ToGeocentric(const LonLat& position, const Ellipsoid& ellipsoid) {
    const double e2 = EccentricitySquared(ellipsoid);
    const double phi = position.lat * kRadiansPerDegree;
    const double lambda = position.lon * kRadiansPerDegree;
    const double n = PrimeVerticalRadius(ellipsoid, e2, phi);
    return {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
            n * (1.0 - e2) * std::sin(phi)};
}

LonLat ToGeographic(const Geocentric& point, const Ellipsoid& ellipsoid) {
    const double e2 = EccentricitySquared(ellipsoid);
    const double p = std::hypot(point.x, point.y);
    // Fixed-point iteration phi = atan2(z + e2 * N(phi) * sin(phi), p): each step shrinks the
    // error by about e2, so a handful reach the last bit for points near the surface; it stays
    // defined at the poles (p = 0), where p / cos(phi) forms would not.
    double phi = std::atan2(point.z, p * (1.0 - e2));
    for (int step = 0; step < 20; ++step) {
        const double n = PrimeVerticalRadius(ellipsoid, e2, phi);
        const double next = std::atan2(point.z + e2 * n * std::sin(phi), p);
        const bool settled = std::fabs(next - phi) < 1e-15;
        phi = next;
        if (settled)
            break;
    }
    return {std::atan2(point.y, point.x) / kRadiansPerDegree, phi / kRadiansPerDegree};
}

Geocentric ApplyHelmert(const Helmert& helmert, const Geocentric& source) {
    const Rotation r = RotationOf(helmert);
    const double scale = ScaleOf(helmert);
    const Geocentric& v = source;
    return {helmert.tx + scale * (v.x - r.rz * v.y + r.ry * v.z),
            helmert.ty + scale * (r.rz * v.x + v.y - r.rx * v.z),
            helmert.tz + scale * (-r.ry * v.x + r.rx * v.y + v.z)};
}

Geocentric ApplyHelmertInverse(const Helmert& helmert, const Geocentric& target) {
    const Rotation r = RotationOf(helmert);
    const double scale = ScaleOf(helmert);
    // Take the translation away, turn back with the transposed matrix (the inverse of the
    // rotation it stands for), undo the scale.
    const Geocentric v{target.x - helmert.tx, target.y - helmert.ty, target.z - helmert.tz};
    return {(v.x + r.rz * v.y - r.ry * v.z) / scale, (-r.rz * v.x + v.y + r.rx * v.z) / scale,
            (r.ry * v.x - r.rx * v.y + v.z) / scale};
}

std::optional<LonLat> TransformGeographic(const LonLat& position, GeographicSystem source,
                                          GeographicSystem target) {
    return TransformGeographic(position, source, target, kDhdnToWgs84);
}

std::optional<LonLat> TransformGeographic(const LonLat& position, GeographicSystem source,
                                          GeographicSystem target, const Helmert& dhdnToWgs84) {
    if (!std::isfinite(position.lon) || !std::isfinite(position.lat) || std::fabs(position.lat) > 90.0)
        return std::nullopt;
    if (source == target)
        return position;
    const Geocentric from = ToGeocentric(position, EllipsoidOf(source));
    // The parameters are published from DHDN to WGS 84; the other way is their inverse.
    const Geocentric to = source == GeographicSystem::Dhdn ? ApplyHelmert(dhdnToWgs84, from)
                                                           : ApplyHelmertInverse(dhdnToWgs84, from);
    return ToGeographic(to, EllipsoidOf(target));
}

}  // namespace tamsel::geodesy
