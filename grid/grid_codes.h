// Grid codes of the 1:25 000 map-sheet grid: a sheet number of row and column, a slash and
// three digits that place a cell inside the sheet, in the two subdivisions QQQ and QYX.
#pragma once

#include <string>

namespace tamsel::grid {

// The text that replaces the whole code for a position outside the sheet grid.
inline constexpr const char* kOutOfRangeText = "Außerhalb des Bereichs";

// The codes of a position given in the grid's geographic system (decimal degrees, north and
// east positive). Rows 0 to 99 and columns -99 to 99 give a code, western columns as "W" and
// column + 100; any other position, or one that is not a number, gives kOutOfRangeText.
// Neither function fails or shows anything.
std::string GetGridCodeQQQ(double lat, double lon);
std::string GetGridCodeQYX(double lat, double lon);

}  // namespace tamsel::grid
