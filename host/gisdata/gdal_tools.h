// GDAL's own command-line tools, run to make GIS files: no shell, arguments as given.
#pragma once

#include <string>
#include <vector>

namespace tamsel::gisdata {

// Runs the program (found on PATH) with the arguments and returns what it printed on standard
// output and standard error. Throws std::runtime_error with that text when it cannot be
// started or ends with a failure status.
std::string RunGdalTool(const std::vector<std::string>& arguments);

}  // namespace tamsel::gisdata
