#include "gis/get_altitude.h"

#include "gis/text_trim.h"
#include "gis/tool_message.h"
#include "platform/ports/console.h"
#include "platform/ports/dialogs.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace tamsel::gis {
namespace {

constexpr const char* kWorkingFolder = "C:\\";

std::optional<double> ParseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether the raster's first band declares value as its NoData value.
bool IsNoData(const std::string& rasterPath, std::string_view value) {
    const std::string output = port::RunConsoleCommand("\"gdalinfo \"" + rasterPath + "\"\"", kWorkingFolder);
    const std::optional<double> noData = FirstBandNoData(output);
    const std::optional<double> number = ParseNumber(value);
    return noData && number && *noData == *number;
}

}  // namespace

std::string AltitudeCommand(const TLatLong& point, const std::string& rasterPath) {
    const std::string coordinates = point.Long + " " + point.Lat;
    return "\"gdallocationinfo -valonly -wgs84 \"" + rasterPath + "\"" + " " + coordinates + "\"";
}

bool IsWholeNumber(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return false;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    // from_chars takes "-" but not "+"; the range is checked on the digits with their sign.
    std::string_view number = text.front() == '+' ? text.substr(1) : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() &&
           value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

std::optional<double> FirstBandNoData(std::string_view output) {
    constexpr std::string_view kMarker = "NoData Value=";
    const std::size_t at = output.find(kMarker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = output.substr(at + kMarker.size());
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    return ParseNumber(Trim(rest));
}

std::string QueryAltitude(const TLatLong& point, const std::string& rasterPath) {
    const std::string command = AltitudeCommand(point, rasterPath);
    const std::string output = port::RunConsoleCommand(command, kWorkingFolder);
    const std::string value = Trim(output);
    if (IsWholeNumber(value)) {
        if (IsNoData(rasterPath, value)) {
            port::ShowMessage("Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData " + value +
                              ").\n\rEs wurde keine Höhe gespeichert.");
            return {};
        }
        return value;
    }
    if (value.empty())
        return {};
    port::ShowMessage(ToolErrorMessage(command, output));
    return {};
}

}  // namespace tamsel::gis
