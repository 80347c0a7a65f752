/*
 * Turns the text printed by gdalinfo and ogrinfo, and a database connection string, into the small
 * values the setup check needs. Every reader splits the output with Lines and then picks lines by
 * fixed prefixes; Trim and Shortened prepare what is shown to the user. Numbers go through
 * istringstream with the classic locale, so decimal points read the same whatever the user's
 * locale. Points inside a raster are interpolated between its four corners, and a point inside a
 * polygon comes from a horizontal scan line across its first polygon's rings.
 */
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
    // Every byte up to space counts as blank (tab, CR, LF and other control bytes), while UTF-8
    // bytes are 0x80 or above and are never trimmed.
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
    // "<=" lets an empty output give one empty line, and an output ending in LF give a final empty
    // line: "a\r\nb\n" gives "a", "b" and "".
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
    // The limit is in bytes, and the line is longer than it, so line[cut] is valid; stepping back
    // over continuation bytes (10xxxxxx) lands on a lead byte. If byte 200 is the second byte of
    // "ü", cut becomes 199 and 199 bytes plus "..." are kept.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(line.substr(0, cut)) + "...";
}

// substr clamps to the text's length, so a text shorter than start simply compares unequal.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Sizes must match first, then each byte is compared through std::tolower.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "(9.400000, 48.200000) - (10.100000, 54.150000)"
std::optional<std::array<double, 4>> ReadExtent(std::string_view text) {
    std::string numbers(text);
    // Brackets and commas become spaces, so the example reads as "9.4 48.2 - 10.1 54.15": x and y
    // of one corner, the dash, then x and y of the other.
    std::replace_if(numbers.begin(), numbers.end(), [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
    std::istringstream in(numbers);
    in.imbue(std::locale::classic());
    std::array<double, 4> extent{};
    std::string dash;
    // A missing number, or a separator other than a lone "-", gives no extent.
    if (in >> extent[0] >> extent[1] >> dash >> extent[2] >> extent[3] && dash == "-")
        return extent;
    return std::nullopt;
}

}  // namespace

std::string FirstLine(std::string_view output) {
    // Blank and whitespace-only lines are passed over.
    for (const std::string_view line : Lines(output)) {
        const std::string_view text = Trim(line);
        if (!text.empty())
            return Shortened(text);
    }
    return "";
}

std::string FailureText(std::string_view output) {
    const std::vector<std::string_view> lines = Lines(output);
    // An "ERROR" line anywhere wins over earlier text; the second pass otherwise takes the first
    // line with text other than a bare "FAILURE:", so "FAILURE:\nno such file" gives "no such
    // file".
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
        // Prefixes are matched at the line's start without trimming. "Driver: GTiff/GeoTIFF" gives
        // "GTiff", the text before the slash.
        if (StartsWith(line, "Driver: ")) {
            raster.opened = true;
            const std::string_view driver = line.substr(8);
            raster.driver = std::string(Trim(driver.substr(0, driver.find('/'))));
        } else if (StartsWith(line, "Size is ")) {
            // "Size is 512, 256" gives width "512" and height "256", kept as text; without a comma
            // the height stays "".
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
    // True from "Layer SRS WKT:" until the axis-mapping line, so unindented lines of the
    // coordinate-system text are not taken for fields; if that closing line never comes, no later
    // field is read.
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
            // Needs ": " after the first character, " (" after it, no space in the name and ")" at
            // the end: "NAME: String (80.0)" gives "NAME", while "Geometry: Polygon" has no
            // bracket and is skipped.
            if (colon != std::string_view::npos && colon > 0 && line.find(" (", colon) != std::string_view::npos &&
                line.substr(0, colon).find(' ') == std::string_view::npos && line.back() == ')')
                layer.fields.emplace_back(line.substr(0, colon));
        }
    }
    return layer;
}

bool HasField(const LayerSummary& layer, std::string_view field) {
    // An empty field list gives false.
    return std::any_of(layer.fields.begin(), layer.fields.end(),
                       [field](const std::string& name) { return EqualIgnoringCase(name, field); });
}

bool ExtentInDegrees(const std::array<double, 4>& extent) {
    // x is compared with 180 and y with 90, so a projected extent in metres, such as 500000 east,
    // is reported as not in degrees.
    return std::fabs(extent[0]) <= 180.0 && std::fabs(extent[2]) <= 180.0 && std::fabs(extent[1]) <= 90.0 &&
           std::fabs(extent[3]) <= 90.0;
}

std::string MaskedConnectionString(std::string_view connectionString) {
    std::string masked;
    std::size_t start = 0;
    // "<=" keeps a trailing ";": "a=1;" gives the part "a=1", then ";", then an empty last part.
    while (start <= connectionString.size()) {
        // One "key=value" part; a value in braces may hold ";".
        std::size_t end = start;
        int braces = 0;
        // Inside braces a ";" belongs to the value; an unmatched "}" is ignored and an unclosed
        // "{" runs to the end, so "PWD={a;b};Server=x" becomes "PWD=***;Server=x".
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
        // The key is trimmed and compared without regard to case, while everything up to and
        // including "=" is kept as written: " Pwd =x" becomes " Pwd =***". A part without "=" is
        // copied unchanged.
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

namespace tamsel::setupcheck {
namespace {

// "  6d41'43.21"E" and the like; west and south negative.
std::optional<double> ReadDms(std::string_view text) {
    const std::string value(Trim(text));
    double degrees = 0, minutes = 0, seconds = 0;
    char hemisphere = 0;
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    char d = 0, m = 0, s = 0;
    // Reading a char skips whitespace, so "42' 0.00" reads as well. For "6d41'43.21\"E": 6 + 41/60
    // + 43.21/3600 ≈ 6.695336.
    if (!(in >> degrees >> d >> minutes >> m >> seconds >> s >> hemisphere) || d != 'd' || m != '\'' || s != '"')
        return std::nullopt;
    const double result = degrees + minutes / 60.0 + seconds / 3600.0;
    if (hemisphere == 'W' || hemisphere == 'S')
        return -result;
    if (hemisphere == 'E' || hemisphere == 'N')
        return result;
    // Any letter other than N, E, S or W gives no value.
    return std::nullopt;
}

// One line "Upper Left  (   6.7000000,  49.4000000) (  6d42' 0.00"E, 49d24' 0.00"N)": the
// corner in degrees if given, else as written.
std::optional<LonLat> ReadCorner(std::string_view line) {
    const std::size_t first = line.find('(');
    const std::size_t firstEnd = line.find(')', first);
    if (first == std::string_view::npos || firstEnd == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = line.find('(', firstEnd);
    const std::size_t secondEnd = second == std::string_view::npos ? second : line.find(')', second);
    // The second bracket pair holds degrees, minutes and seconds; without it, or when either half
    // fails to read, the first pair is used.
    if (secondEnd != std::string_view::npos) {
        const std::string_view dms = line.substr(second + 1, secondEnd - second - 1);
        const std::size_t comma = dms.find(',');
        if (comma != std::string_view::npos) {
            const auto lon = ReadDms(dms.substr(0, comma));
            const auto lat = ReadDms(dms.substr(comma + 1));
            if (lon && lat)
                return LonLat{*lon, *lat};
        }
    }
    // The first pair is read as written, in the raster's own units: "( 500000.000, 5400000.000)"
    // gives lon 500000 and lat 5400000.
    std::string numbers(line.substr(first + 1, firstEnd - first - 1));
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream in(numbers);
    in.imbue(std::locale::classic());
    LonLat corner;
    if (in >> corner.lon >> corner.lat)
        return corner;
    return std::nullopt;
}

// Coordinates of a WKT ring text "x y, x y z, ...".
std::vector<LonLat> ReadRing(std::string_view text) {
    std::vector<LonLat> ring;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Only the first two numbers of each point are read, so a third (z) is ignored, and a part
        // that does not start with two numbers is dropped.
        std::istringstream in{std::string(text.substr(start, end - start))};
        in.imbue(std::locale::classic());
        LonLat point;
        if (in >> point.lon >> point.lat)
            ring.push_back(point);
        start = end + 1;
    }
    return ring;
}

}  // namespace

std::vector<LonLat> PointsInsideRaster(std::string_view gdalinfoOutput) {
    std::optional<LonLat> upperLeft, lowerLeft, upperRight, lowerRight;
    for (const std::string_view line : Lines(gdalinfoOutput)) {
        if (StartsWith(line, "Upper Left"))
            upperLeft = ReadCorner(line);
        else if (StartsWith(line, "Lower Left"))
            lowerLeft = ReadCorner(line);
        else if (StartsWith(line, "Upper Right"))
            upperRight = ReadCorner(line);
        else if (StartsWith(line, "Lower Right"))
            lowerRight = ReadCorner(line);
    }
    // All four corners are needed, or there are no points.
    if (!upperLeft || !lowerLeft || !upperRight || !lowerRight)
        return {};
    // Between the four corners, so that a raster turned against north is met inside as well.
    const auto at = [&](double across, double down) {
        const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
        const double topLon = mix(upperLeft->lon, upperRight->lon, across);
        const double topLat = mix(upperLeft->lat, upperRight->lat, across);
        const double bottomLon = mix(lowerLeft->lon, lowerRight->lon, across);
        const double bottomLat = mix(lowerLeft->lat, lowerRight->lat, across);
        return LonLat{mix(topLon, bottomLon, down), mix(topLat, bottomLat, down)};
    };
    std::vector<LonLat> points{at(0.5, 0.5)};
    for (const double down : {1.0 / 6, 0.5, 5.0 / 6}) {
        for (const double across : {1.0 / 6, 0.5, 5.0 / 6}) {
            // A 3×3 grid at sixths minus its centre, already first: nine points in all.
            if (across != 0.5 || down != 0.5)
                points.push_back(at(across, down));
        }
    }
    return points;
}

std::optional<LonLat> PointInFirstPolygon(std::string_view output) {
    // The geometry is the feature's last line: a field value that reads like one comes before.
    const std::size_t feature = output.find("OGRFeature(");
    if (feature != std::string_view::npos)
        output.remove_prefix(feature);
    // From the feature's start, the last line that holds more than CR, LF and spaces; without
    // "OGRFeature(" the whole output is searched.
    const std::size_t lastLine = output.find_last_of('\n', output.find_last_not_of("\r\n "));
    if (feature != std::string_view::npos && lastLine != std::string_view::npos)
        output.remove_prefix(lastLine + 1);
    std::size_t at = std::string_view::npos;
    for (const std::string_view keyword : {"MULTIPOLYGON", "POLYGON"}) {
        at = output.find(keyword);
        if (at != std::string_view::npos)
            break;
    }
    if (at == std::string_view::npos)
        return std::nullopt;
    // The rings of the first polygon: the text between its "((" and the matching "))".
    std::size_t open = output.find("((", at);
    if (open == std::string_view::npos)
        return std::nullopt;
    // A multipolygon opens with three: its first polygon's rings follow the innermost two.
    while (open + 2 < output.size() && output[open + 2] == '(')
        ++open;
    std::vector<std::vector<LonLat>> rings;
    std::size_t i = open + 1;
    // Rings are read while the next character is "(": holes count as rings, and the ")" closing
    // the polygon ends the loop, so later polygons of a multipolygon are not read.
    while (i < output.size() && output[i] == '(') {
        const std::size_t close = output.find(')', i);
        if (close == std::string_view::npos)
            return std::nullopt;
        rings.push_back(ReadRing(output.substr(i + 1, close - i - 1)));
        i = close + 1;
        while (i < output.size() && (output[i] == ',' || output[i] == ' '))
            ++i;
    }
    std::vector<double> heights;
    for (const auto& ring : rings) {
        for (const LonLat& point : ring)
            heights.push_back(point.lat);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    // Fewer than two distinct latitudes, such as all vertices on one line, give no point.
    if (heights.size() < 2)
        return std::nullopt;
    // Halfway up the widest band without a vertex: no edge ends on that line.
    std::size_t widest = 0;
    // Consecutive distinct latitudes 0, 1 and 4 have gaps of 1 and 3, so widest is 1 and y is 2.5,
    // strictly between vertex latitudes.
    for (std::size_t k = 1; k + 1 < heights.size(); ++k) {
        if (heights[k + 1] - heights[k] > heights[widest + 1] - heights[widest])
            widest = k;
    }
    const double y = (heights[widest] + heights[widest + 1]) / 2;
    std::vector<double> crossings;
    for (const auto& ring : rings) {
        for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
            const LonLat& a = ring[k];
            const LonLat& b = ring[k + 1];
            // An edge counts when its ends lie on different sides of y, so its latitudes differ
            // and the division is never by zero; a WKT ring repeats its first point at its end, so
            // consecutive pairs cover every edge.
            if ((a.lat < y) != (b.lat < y))
                crossings.push_back(a.lon + (y - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    if (crossings.size() < 2)
        return std::nullopt;
    std::size_t best = 0;
    // Sorted crossings pair up as inside stretches (0,1), (2,3) and so on; a square from 0 to 10
    // with a hole from 4 to 6 gives 0, 4, 6, 10, both stretches 4 wide, and ">" keeps the first,
    // giving x = 2.
    for (std::size_t k = 2; k + 1 < crossings.size(); k += 2) {
        if (crossings[k + 1] - crossings[k] > crossings[best + 1] - crossings[best])
            best = k;
    }
    return LonLat{(crossings[best] + crossings[best + 1]) / 2, y};
}

}  // namespace tamsel::setupcheck
