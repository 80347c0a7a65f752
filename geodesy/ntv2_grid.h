// An NTv2 horizontal shift grid file (.gsb), such as BETA2007.gsb, the official DHDN to
// ETRS89 grid of the German surveying authorities, and the shift it gives, computed as PROJ's
// hgridshift computes it: the finest sub-grid that holds the point, bilinear interpolation of
// its nodes, and the inverse by iteration.
//
// The file: an overview header and, per sub-grid, a header, each of 11 records of 16 bytes (an
// 8-character name, an 8-byte value), then the sub-grid's nodes, 4 floats each (latitude
// shift, longitude shift and their accuracies, in seconds; longitudes positive west), row by
// row from south to north, each row from east to west. Byte order as the file's first count
// shows (11 in the first byte: little-endian).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::geodesy {

// A file that is not a usable NTv2 grid: what is wrong with it.
class Ntv2Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A geographic position in radians, east and north positive.
struct LonLatRadians {
    double lam;
    double phi;
};

class Ntv2Grid {
public:
    // The grid a file's bytes hold. Throws Ntv2Error for anything else: a header that is not
    // NTv2's, counts that the bytes do not hold, an extent that is no place on Earth.
    static Ntv2Grid Parse(std::span<const unsigned char> bytes);
    // The grid in file; Ntv2Error also when it cannot be read, or is larger than a grid file
    // has any reason to be.
    static Ntv2Grid Read(const std::filesystem::path& file);

    // From the grid's source datum to its target (DHDN to ETRS89): the position plus the
    // shift there. Nullopt outside every sub-grid.
    std::optional<LonLatRadians> Forward(LonLatRadians position) const;
    // The other way: the position whose forward shift lands on position, found by iteration
    // as PROJ finds it. Nullopt outside every sub-grid, or when the iteration does not settle.
    std::optional<LonLatRadians> Inverse(LonLatRadians position) const;

    std::size_t SubGridCount() const { return subGrids_.size(); }

private:
    struct Extent {
        double west, south, east, north;  // radians, east positive
        double resX, resY;                // radians
    };
    struct SubGrid {
        std::string name;
        std::string parent;
        Extent extent;
        int columns;
        int rows;
        // Per node, west to east within a row, rows south to north: radians, east positive.
        std::vector<float> lonShift;
        std::vector<float> latShift;
        std::vector<std::size_t> children;
    };

    const SubGrid* Find(LonLatRadians position) const;
    const SubGrid* FindIn(const SubGrid& grid, LonLatRadians position) const;
    static std::optional<LonLatRadians> Interpolate(const SubGrid& grid, LonLatRadians offset);
    static LonLatRadians FromOrigin(const SubGrid& grid, LonLatRadians position);

    std::vector<SubGrid> subGrids_;
    std::vector<std::size_t> roots_;
};

}  // namespace tamsel::geodesy
