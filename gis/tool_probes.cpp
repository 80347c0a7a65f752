/*
 * Checks whether the GDAL and OGR command-line tools start, by running each one without arguments
 * and looking for a usage line.
 */
#include "gis/tool_probes.h"

#include "platform/ports/console.h"

namespace tamsel::gis {

bool PrintsUsage(std::string_view output) {
    constexpr std::string_view kUsage = "Usage:";
    // Each pass tests one line start: the start of the output and each position after a CR or LF.
    for (std::size_t start = 0; start < output.size();) {
        if (output.substr(start).starts_with(kUsage))
            return true;
        const std::size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool IsGdalInfoAvailable() { return PrintsUsage(port::RunConsoleCommand("gdalinfo", "C:\\")); }

bool IsOgrInfoAvailable() { return PrintsUsage(port::RunConsoleCommand("Ogrinfo", "C:\\")); }

}  // namespace tamsel::gis
