// WGS 84 and DHDN without PROJ, as PROJ transforms between them: for each point PROJ takes,
// among the transformations EPSG lists for the pair, the most accurate one whose area of use
// holds the point, the next one where that one fails, and the first without a grid where no
// area holds the point:
//   DHDN to WGS 84 (4), EPSG:15949, the BETA2007 grid, 1 m, Germany;
//   DHDN to WGS 84 (2), EPSG:1777, Helmert, 3 m, the former West Germany;
//   DHDN to WGS 84 (3), EPSG:15869, Helmert, 2 m, the former East Germany.
// Without the grid file PROJ drops the grid's transformation; so does this, given no grid.
#pragma once

#include "geodesy/helmert.h"
#include "geodesy/known_systems.h"
#include "geodesy/ntv2_grid.h"

#include <optional>

namespace tamsel::geodesy {

// position from one system into the other (the same system: unchanged); grid is BETA2007's,
// or nullptr where it is missing. Nullopt for a position that is no place on Earth.
std::optional<LonLat> TransformAsProj(const LonLat& position, GeographicSystem source, GeographicSystem target,
                                      const Ntv2Grid* grid);

}  // namespace tamsel::geodesy
