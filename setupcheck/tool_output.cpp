#include "setupcheck/tool_output.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

namespace tamsel::setupcheck {
namespace {

constexpr std::size_t kLongestLine = 200;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Each line of the output without its line end.
std::vector<std::string_view> Lines(std::string_view output) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= output.size()) {
        const std::size_t end = output.find('\n', start);
        std::string_view line = output.substr(start, end == std::string_view::npos ? output.size() - start : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string Shortened(std::string_view line) {
    if (line.size() <= kLongestLine)
        return std::string(line);
    // Cut at a character's start, not inside a UTF-8 sequence.
    std::size_t cut = kLongestLine;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(line.substr(0, cut)) + "...";
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "(9.400000, 48.200000) - (10.100000, 54.150000)"
std::optional<std::array<double, 4>> ReadExtent(std::string_view text) {
    std::string numbers(text);
    std::replace_if(numbers.begin(), numbers.end(), [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
    std::istringstream in(numbers);
    in.imbue(std::locale::classic());
    std::array<double, 4> extent{};
    std::string dash;
    if (in >> extent[0] >> extent[1] >> dash >> extent[2] >> extent[3] && dash == "-")
        return extent;
    return std::nullopt;
}

}  // namespace

std::string FirstLine(std::string_view output) {
    for (const std::string_view line : Lines(output)) {
        const std::string_view text = Trim(line);
        if (!text.empty())
            return Shortened(text);
    }
    return "";
}

std::string FailureText(std::string_view output) {
    const std::vector<std::string_view> lines = Lines(output);
    for (const std::string_view line : lines) {
        if (StartsWith(Trim(line), "ERROR"))
            return Shortened(Trim(line));
    }
    for (const std::string_view line : lines) {
        const std::string_view text = Trim(line);
        if (!text.empty() && text != "FAILURE:")
            return Shortened(text);
    }
    return "";
}

RasterSummary ReadRasterSummary(std::string_view gdalinfoOutput) {
    RasterSummary raster;
    for (const std::string_view line : Lines(gdalinfoOutput)) {
        if (StartsWith(line, "Driver: ")) {
            raster.opened = true;
            const std::string_view driver = line.substr(8);
            raster.driver = std::string(Trim(driver.substr(0, driver.find('/'))));
        } else if (StartsWith(line, "Size is ")) {
            const std::string_view size = line.substr(8);
            const std::size_t comma = size.find(',');
            raster.width = std::string(Trim(size.substr(0, comma)));
            if (comma != std::string_view::npos)
                raster.height = std::string(Trim(size.substr(comma + 1)));
        } else if (StartsWith(line, "Band ") && line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[5]))) {
            ++raster.bands;
        }
    }
    return raster;
}

LayerSummary ReadLayerSummary(std::string_view ogrinfoOutput) {
    LayerSummary layer;
    bool inWkt = false;
    for (const std::string_view line : Lines(ogrinfoOutput)) {
        if (StartsWith(line, "Layer name: ")) {
            layer.opened = true;
            layer.name = std::string(Trim(line.substr(12)));
        } else if (StartsWith(line, "Feature Count: ")) {
            layer.featureCount = std::string(Trim(line.substr(15)));
        } else if (StartsWith(line, "Extent: ")) {
            layer.extentText = std::string(Trim(line.substr(8)));
            layer.extent = ReadExtent(layer.extentText);
        } else if (StartsWith(line, "Layer SRS WKT:")) {
            inWkt = true;
        } else if (StartsWith(line, "Data axis to CRS axis mapping:")) {
            inWkt = false;
        } else if (layer.opened && !inWkt && !line.empty() && line.front() != ' ') {
            // Each field as "name: Type (width.precision)".
            const std::size_t colon = line.find(": ");
            if (colon != std::string_view::npos && colon > 0 && line.find(" (", colon) != std::string_view::npos &&
                line.substr(0, colon).find(' ') == std::string_view::npos && line.back() == ')')
                layer.fields.emplace_back(line.substr(0, colon));
        }
    }
    return layer;
}

bool HasField(const LayerSummary& layer, std::string_view field) {
    return std::any_of(layer.fields.begin(), layer.fields.end(),
                       [field](const std::string& name) { return EqualIgnoringCase(name, field); });
}

bool ExtentInDegrees(const std::array<double, 4>& extent) {
    return std::fabs(extent[0]) <= 180.0 && std::fabs(extent[2]) <= 180.0 && std::fabs(extent[1]) <= 90.0 &&
           std::fabs(extent[3]) <= 90.0;
}

std::string MaskedConnectionString(std::string_view connectionString) {
    std::string masked;
    std::size_t start = 0;
    while (start <= connectionString.size()) {
        // One "key=value" part; a value in braces may hold ";".
        std::size_t end = start;
        int braces = 0;
        while (end < connectionString.size() && (braces > 0 || connectionString[end] != ';')) {
            if (connectionString[end] == '{')
                ++braces;
            else if (connectionString[end] == '}' && braces > 0)
                --braces;
            ++end;
        }
        const std::string_view part = connectionString.substr(start, end - start);
        const std::size_t equals = part.find('=');
        const std::string_view key = Trim(part.substr(0, equals));
        if (equals != std::string_view::npos && (EqualIgnoringCase(key, "pwd") || EqualIgnoringCase(key, "password")))
            masked += std::string(part.substr(0, equals + 1)) + "***";
        else
            masked += part;
        if (end >= connectionString.size())
            break;
        masked += ';';
        start = end + 1;
    }
    return masked;
}

}  // namespace tamsel::setupcheck
