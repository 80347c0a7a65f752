// Whether the GDAL/OGR tools can be started at all.
#pragma once

#include <string_view>

namespace tamsel::gis {

// True when some line of the output begins with "Usage:" (case-sensitive). The tools, started
// without arguments, print their usage text; GDAL 3.x prints an empty line and a "FAILURE:"
// line before it, so only looking at the first line would miss an installed GDAL.
bool PrintsUsage(std::string_view output);

// "gdalinfo" started without arguments prints its usage text.
bool IsGdalInfoAvailable();
// The same for "Ogrinfo" (found without regard to case, as the Windows interpreter finds it).
bool IsOgrInfoAvailable();

}  // namespace tamsel::gis
