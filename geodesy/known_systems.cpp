/*
 * Maps a caller's system and datum numbers to a known geographic system by scanning a fixed table
 * of numberings.
 */
#include "geodesy/known_systems.h"

#include <array>

namespace tamsel::geodesy {
namespace {

struct Numbering {
    int system;
    int datum;
    GeographicSystem geographic;
};

constexpr std::array<Numbering, 2> kNumberings{{
    {6, 10, GeographicSystem::Wgs84},
    {1, 17, GeographicSystem::Dhdn},
}};

}  // namespace

std::optional<GeographicSystem> FindSystem(int system, int datum) {
    for (const Numbering& numbering : kNumberings) {
        // Both numbers must match the same row: (6, 17) mixes two rows and gives nullopt.
        if (numbering.system == system && numbering.datum == datum)
            return numbering.geographic;
    }
    return std::nullopt;
}

}  // namespace tamsel::geodesy
