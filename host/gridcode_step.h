// tamsel-host gridcode LAT LONG [--no-transform]: both grid codes of a position.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tamsel::host {

// arguments: LAT LONG and optionally --no-transform (in any place). WGS 84 coordinates are
// transformed as the grid button does; with --no-transform they are taken as already in
// the grid's datum. Returns the exit code.
int RunGridCode(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace tamsel::host
