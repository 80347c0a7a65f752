/*
 * Parses the gridcode command's LAT and LONG and prints both grid codes of the position, first
 * transforming WGS 84 coordinates into the grid's datum unless --no-transform is given.
 */
#include "host/gridcode_step.h"

#include "grid/grid_transform.h"

#include <charconv>
#include <stdexcept>

namespace tamsel::host {
namespace {

// from_chars must consume the whole text, so "52.5" parses while "52.5N", " 52.5" or "+52.5" are
// rejected.
double ParseDegrees(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("not a coordinate in decimal degrees: '" + text + "'");
    return value;
}

}  // namespace

int RunGridCode(const std::vector<std::string>& arguments, std::ostream& out) {
    bool transform = true;
    std::vector<double> position;
    for (const auto& argument : arguments) {
        if (argument == "--no-transform")
            transform = false;
        else
            position.push_back(ParseDegrees(argument));
    }
    // This counts numbers, not arguments, so "--no-transform" alone or with three numbers both
    // fail here.
    if (position.size() != 2)
        throw std::invalid_argument("gridcode needs LAT and LONG");

    grid::GeoPosition inGridDatum{position[0], position[1]};
    if (transform) {
        grid::BindGeoDll();
        const auto transformed = grid::TransformToGridDatum(position[0], position[1]);
        // An empty result from TransformToGridDatum is reported as the geodetic library being
        // missing.
        if (!transformed)
            throw std::runtime_error("the geodetic library is missing");
        inGridDatum = *transformed;
    }
    const grid::GridCodes codes = grid::GetGridCodes(inGridDatum);
    out << "QQQ: " << codes.qqq << "\nQYX: " << codes.qyx << '\n';
    return 0;
}

}  // namespace tamsel::host
