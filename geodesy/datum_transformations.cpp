#include "geodesy/datum_transformations.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tamsel::geodesy {
namespace {

struct Transformation {
    // Area of use in degrees, as EPSG gives it; PROJ holds the source position against it.
    double west, south, east, north;
    double accuracy;         // metres
    const Helmert* helmert;  // nullptr: the grid
};

// In the order PROJ lists them for the pair.
constexpr std::array<Transformation, 3> kTransformations{{
    {5.86, 47.27, 15.04, 55.09, 1.0, nullptr},           // EPSG:15949, BETA2007
    {5.86, 47.27, 13.84, 55.09, 3.0, &kDhdnToWgs84},     // EPSG:1777
    {9.92, 50.2, 15.04, 54.74, 2.0, &kDhdnToWgs84East},  // EPSG:15869
}};

// Degrees to radians and back, as PROJ's unit conversion steps compute them.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

std::optional<LonLat> ThroughGrid(const LonLat& position, GeographicSystem source, const Ntv2Grid& grid) {
    const LonLatRadians radians{position.lon * kRadiansPerDegree, position.lat * kRadiansPerDegree};
    // The grid shifts DHDN to ETRS89 (which WGS 84 stands for here); the other way is its inverse.
    const std::optional<LonLatRadians> result =
        source == GeographicSystem::Dhdn ? grid.Forward(radians) : grid.Inverse(radians);
    if (!result)
        return std::nullopt;
    const double degreesPerRadian = 1.0 / kRadiansPerDegree;
    return LonLat{result->lam * degreesPerRadian, result->phi * degreesPerRadian};
}

std::optional<LonLat> Apply(const Transformation& transformation, const LonLat& position, GeographicSystem source,
                            GeographicSystem target, const Ntv2Grid* grid) {
    if (transformation.helmert == nullptr)
        return ThroughGrid(position, source, *grid);
    return TransformGeographic(position, source, target, *transformation.helmert);
}

bool InArea(const Transformation& transformation, const LonLat& position) {
    return position.lon >= transformation.west && position.lat >= transformation.south &&
           position.lon <= transformation.east && position.lat <= transformation.north;
}

}  // namespace

std::optional<LonLat> TransformAsProj(const LonLat& position, GeographicSystem source, GeographicSystem target,
                                      const Ntv2Grid* grid) {
    if (source == target)
        return TransformGeographic(position, source, target);
    const auto available = [grid](const Transformation& t) { return t.helmert != nullptr || grid != nullptr; };
    std::array<bool, kTransformations.size()> excluded{};
    // The most accurate one whose area holds the point; where it fails, the next such one.
    for (std::size_t attempt = 0; attempt < kTransformations.size(); ++attempt) {
        const Transformation* best = nullptr;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < kTransformations.size(); ++i) {
            const Transformation& t = kTransformations[i];
            if (excluded[i] || !available(t) || !InArea(t, position))
                continue;
            if (best == nullptr || t.accuracy < best->accuracy) {
                best = &t;
                bestIndex = i;
            }
        }
        if (best == nullptr)
            break;
        if (const std::optional<LonLat> result = Apply(*best, position, source, target, grid))
            return result;
        excluded[bestIndex] = true;
    }
    // No area holds it: the first one that needs no grid.
    for (const Transformation& t : kTransformations) {
        if (t.helmert != nullptr)
            return Apply(t, position, source, target, grid);
    }
    return std::nullopt;
}

}  // namespace tamsel::geodesy
