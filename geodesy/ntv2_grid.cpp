#include "geodesy/ntv2_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <string_view>

namespace tamsel::geodesy {
namespace {

constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kRecordsPerHeader = 11;
constexpr std::size_t kHeaderSize = kRecordSize * kRecordsPerHeader;
constexpr std::size_t kNodeSize = 16;  // 4 floats
// BETA2007.gsb has 84 KB; the largest national grids a few hundred MB. Anything beyond is no
// grid of ours and is not read into memory.
constexpr std::uintmax_t kLargestFile = 512u * 1024u * 1024u;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The header records in their fixed order, by their 8-character names.
constexpr std::string_view kOverviewNames[] = {"NUM_OREC", "NUM_SREC", "NUM_FILE", "GS_TYPE "};
constexpr std::string_view kSubGridNames[] = {"SUB_NAME", "PARENT  ", "CREATED ", "UPDATED ", "S_LAT   ", "N_LAT   ",
                                              "E_LONG  ", "W_LONG  ", "LAT_INC ", "LONG_INC", "GS_COUNT"};

// Reads a file's bytes, never more than it holds.
class Reader {
public:
    Reader(std::span<const unsigned char> bytes, bool swap) : bytes_(bytes), swap_(swap) {}

    std::string_view Name(std::size_t at) const {
        Need(at, 8);
        return {reinterpret_cast<const char*>(bytes_.data() + at), 8};
    }
    std::int32_t Int32(std::size_t at) const { return std::bit_cast<std::int32_t>(Word<std::uint32_t>(at)); }
    double Double(std::size_t at) const { return std::bit_cast<double>(Word<std::uint64_t>(at)); }
    float Float(std::size_t at) const { return std::bit_cast<float>(Word<std::uint32_t>(at)); }
    void Need(std::size_t at, std::size_t count) const {
        if (at > bytes_.size() || count > bytes_.size() - at)
            throw Ntv2Error("the file ends before its header says (" + std::to_string(bytes_.size()) + " bytes)");
    }

private:
    template <typename Unsigned>
    Unsigned Word(std::size_t at) const {
        Need(at, sizeof(Unsigned));
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            const std::size_t from = swap_ ? at + i : at + sizeof(Unsigned) - 1 - i;
            value = static_cast<Unsigned>((value << 8) | bytes_[from]);
        }
        return value;
    }

    std::span<const unsigned char> bytes_;
    bool swap_;  // true: big-endian words
};

void ExpectNames(const Reader& reader, std::size_t at, std::span<const std::string_view> names, const char* what) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (reader.Name(at + i * kRecordSize) != names[i])
            throw Ntv2Error(std::string(what) + ": record " + std::to_string(i + 1) + " is not " + std::string(names[i]));
    }
}

// A header value in seconds of arc, as PROJ turns it into radians.
double SecondsToRadians(double seconds) { return seconds * kRadiansPerDegree / 3600.0; }

// A node count along one axis: the span over the step, rounded, plus the first node.
int NodeCount(double span, double step) {
    const double count = std::fabs(span / step + 0.5) + 1.0;
    if (!(count < 1e7))
        throw Ntv2Error("a sub-grid with more nodes than any grid has");
    return static_cast<int>(count);
}

}  // namespace

Ntv2Grid Ntv2Grid::Parse(std::span<const unsigned char> bytes) {
    if (bytes.size() < kHeaderSize)
        throw Ntv2Error("too short for an NTv2 header (" + std::to_string(bytes.size()) + " bytes)");
    // The record count 11 in the first word tells the byte order.
    bool swap = false;
    if (bytes[8] == 11 && bytes[9] == 0 && bytes[10] == 0 && bytes[11] == 0)
        swap = false;
    else if (bytes[8] == 0 && bytes[9] == 0 && bytes[10] == 0 && bytes[11] == 11)
        swap = true;
    else
        throw Ntv2Error("not an NTv2 file: no overview header of 11 records");
    const Reader reader(bytes, swap);
    ExpectNames(reader, 0, kOverviewNames, "overview header");
    if (reader.Int32(8) != 11 || reader.Int32(kRecordSize + 8) != 11)
        throw Ntv2Error("headers of other than 11 records");
    if (reader.Name(3 * kRecordSize + 8).substr(0, 7) != "SECONDS")
        throw Ntv2Error("shifts in other units than seconds");
    const std::int32_t count = reader.Int32(2 * kRecordSize + 8);
    // Each sub-grid takes at least its header and one node.
    if (count < 1 || static_cast<std::uint64_t>(count) > (bytes.size() - kHeaderSize) / (kHeaderSize + kNodeSize))
        throw Ntv2Error("a sub-grid count of " + std::to_string(count) + " that the file cannot hold");

    Ntv2Grid grid;
    std::size_t at = kHeaderSize;
    for (std::int32_t index = 0; index < count; ++index) {
        reader.Need(at, kHeaderSize);
        ExpectNames(reader, at, kSubGridNames, "sub-grid header");
        const auto value = [&](std::size_t record) { return at + record * kRecordSize + 8; };
        SubGrid sub;
        sub.name = std::string(reader.Name(value(0)));
        sub.parent = std::string(reader.Name(value(1)));
        // Longitudes are positive west in the file.
        sub.extent = {-SecondsToRadians(reader.Double(value(7))), SecondsToRadians(reader.Double(value(4))),
                      -SecondsToRadians(reader.Double(value(6))), SecondsToRadians(reader.Double(value(5))),
                      SecondsToRadians(reader.Double(value(9))),  SecondsToRadians(reader.Double(value(8)))};
        const Extent& e = sub.extent;
        constexpr double kHalfPi = std::numbers::pi / 2.0;
        if (!(std::fabs(e.west) <= 4 * std::numbers::pi && std::fabs(e.east) <= 4 * std::numbers::pi &&
              std::fabs(e.south) <= kHalfPi && std::fabs(e.north) <= kHalfPi && e.west < e.east &&
              e.south < e.north && e.resX > 1e-10 && e.resY > 1e-10))
            throw Ntv2Error("sub-grid " + sub.name + ": an extent that is no place on Earth");
        sub.columns = NodeCount(e.east - e.west, e.resX);
        sub.rows = NodeCount(e.north - e.south, e.resY);
        const std::int32_t nodes = reader.Int32(value(10));
        const std::uint64_t expected = static_cast<std::uint64_t>(sub.columns) * static_cast<std::uint64_t>(sub.rows);
        if (nodes < 0 || static_cast<std::uint64_t>(nodes) != expected)
            throw Ntv2Error("sub-grid " + sub.name + ": GS_COUNT " + std::to_string(nodes) + " for " +
                            std::to_string(sub.columns) + " x " + std::to_string(sub.rows) + " nodes");
        at += kHeaderSize;
        // Counted in 64 bits: on a 32-bit Windows the product of a claimed count would wrap.
        if (expected > (bytes.size() - std::min(at, bytes.size())) / kNodeSize)
            throw Ntv2Error("sub-grid " + sub.name + ": " + std::to_string(expected) +
                            " nodes that the file does not hold");
        const auto nodeCount = static_cast<std::size_t>(expected);
        sub.lonShift.resize(nodeCount);
        sub.latShift.resize(nodeCount);
        constexpr double kRadiansPerSecond = kRadiansPerDegree / 3600.0;
        const auto columns = static_cast<std::size_t>(sub.columns);
        const auto rows = static_cast<std::size_t>(sub.rows);
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t column = 0; column < columns; ++column) {
                // Within a row the file goes from east to west.
                const std::size_t node = row * columns + (columns - 1 - column);
                const float latSeconds = reader.Float(at + node * kNodeSize);
                const float lonSeconds = reader.Float(at + node * kNodeSize + 4);
                if (!std::isfinite(latSeconds) || !std::isfinite(lonSeconds))
                    throw Ntv2Error("sub-grid " + sub.name + ": a node without a number");
                // As PROJ keeps them: radians in single precision, east positive.
                const std::size_t slot = row * columns + column;
                sub.latShift[slot] = static_cast<float>(static_cast<double>(latSeconds) * kRadiansPerSecond);
                sub.lonShift[slot] = -static_cast<float>(static_cast<double>(lonSeconds) * kRadiansPerSecond);
            }
        }
        at += nodeCount * kNodeSize;
        grid.subGrids_.push_back(std::move(sub));
    }
    // A sub-grid belongs to the last one before it of its parent's name; one whose parent is
    // "NONE" or unknown stands at the top.
    for (std::size_t i = 0; i < grid.subGrids_.size(); ++i) {
        std::optional<std::size_t> parent;
        for (std::size_t j = 0; j < i; ++j) {
            if (grid.subGrids_[j].name == grid.subGrids_[i].parent)
                parent = j;
        }
        if (parent)
            grid.subGrids_[*parent].children.push_back(i);
        else
            grid.roots_.push_back(i);
    }
    return grid;
}

Ntv2Grid Ntv2Grid::Read(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw Ntv2Error("cannot read " + file.string() + ": " + error.message());
    if (size > kLargestFile)
        throw Ntv2Error(file.string() + " is too large for a grid file");
    std::ifstream stream(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw Ntv2Error("cannot read " + file.string());
    return Parse(bytes);
}

namespace {

// Whether a position lies in an extent, its edges included.
template <typename Extent>
bool Contains(const Extent& extent, double lam, double phi) {
    if (!(phi >= extent.south && phi <= extent.north))
        return false;
    if (lam < extent.west)
        lam += 2 * std::numbers::pi;
    else if (lam > extent.east)
        lam -= 2 * std::numbers::pi;
    return lam >= extent.west && lam <= extent.east;
}

}  // namespace

const Ntv2Grid::SubGrid* Ntv2Grid::FindIn(const SubGrid& grid, LonLatRadians position) const {
    for (const std::size_t child : grid.children) {
        if (Contains(subGrids_[child].extent, position.lam, position.phi))
            return FindIn(subGrids_[child], position);
    }
    return &grid;
}

const Ntv2Grid::SubGrid* Ntv2Grid::Find(LonLatRadians position) const {
    for (const std::size_t root : roots_) {
        if (Contains(subGrids_[root].extent, position.lam, position.phi))
            return FindIn(subGrids_[root], position);
    }
    return nullptr;
}

// The position relative to the sub-grid's south-west corner, the longitude brought into the
// grid's span of it.
LonLatRadians Ntv2Grid::FromOrigin(const SubGrid& grid, LonLatRadians position) {
    const Extent& e = grid.extent;
    const double epsilon = (e.resX + e.resY) * 1e-5;
    double lam = position.lam - e.west;
    if (lam + epsilon < 0)
        lam += 2 * std::numbers::pi;
    else if (lam - epsilon > e.east - e.west)
        lam -= 2 * std::numbers::pi;
    return {lam, position.phi - e.south};
}

// The shift at an offset from the sub-grid's origin, bilinear between the four nodes around
// it; a point a hair outside the last node counts as on it.
std::optional<LonLatRadians> Ntv2Grid::Interpolate(const SubGrid& grid, LonLatRadians offset) {
    double x = offset.lam / grid.extent.resX;
    double y = offset.phi / grid.extent.resY;
    // Far outside (or no number): no node to round to.
    if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9))
        return std::nullopt;
    long column = std::lround(std::floor(x));
    long row = std::lround(std::floor(y));
    double fx = x - static_cast<double>(column);
    double fy = y - static_cast<double>(row);
    const auto clamp = [](long& index, double& fraction, int count) {
        if (index < 0) {
            if (index != -1 || !(fraction > 0.99999999999))
                return false;
            index = 0;
            fraction = 0.0;
        } else if (index + 1 >= count) {
            if (index + 1 != count || !(fraction < 1e-11))
                return false;
            --index;
            fraction = 1.0;
        }
        return true;
    };
    if (!clamp(column, fx, grid.columns) || !clamp(row, fy, grid.rows))
        return std::nullopt;
    const auto columns = static_cast<std::size_t>(grid.columns);
    const std::size_t n00 = static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
    const std::size_t n10 = n00 + 1;
    const std::size_t n01 = n00 + columns;
    const std::size_t n11 = n01 + 1;
    const double m00 = (1.0 - fx) * (1.0 - fy);
    const double m10 = fx * (1.0 - fy);
    const double m01 = (1.0 - fx) * fy;
    const double m11 = fx * fy;
    const auto at = [](const std::vector<float>& shifts, std::size_t node) { return static_cast<double>(shifts[node]); };
    return LonLatRadians{m00 * at(grid.lonShift, n00) + m10 * at(grid.lonShift, n10) + m01 * at(grid.lonShift, n01) +
                             m11 * at(grid.lonShift, n11),
                         m00 * at(grid.latShift, n00) + m10 * at(grid.latShift, n10) + m01 * at(grid.latShift, n01) +
                             m11 * at(grid.latShift, n11)};
}

std::optional<LonLatRadians> Ntv2Grid::Forward(LonLatRadians position) const {
    const SubGrid* grid = Find(position);
    if (grid == nullptr)
        return std::nullopt;
    const std::optional<LonLatRadians> shift = Interpolate(*grid, FromOrigin(*grid, position));
    if (!shift)
        return std::nullopt;
    return LonLatRadians{position.lam + shift->lam, position.phi + shift->phi};
}

std::optional<LonLatRadians> Ntv2Grid::Inverse(LonLatRadians position) const {
    const SubGrid* grid = Find(position);
    if (grid == nullptr)
        return std::nullopt;
    LonLatRadians target = FromOrigin(*grid, position);
    const std::optional<LonLatRadians> first = Interpolate(*grid, target);
    if (!first)
        return std::nullopt;
    // Start from the point shifted back by the shift found at the target, then correct by
    // what the forward shift of the guess misses, until that is below 1e-12 radians.
    LonLatRadians guess{target.lam - first->lam, target.phi - first->phi};
    constexpr int kIterations = 10;
    constexpr double kTolerance = 1e-12;
    int left = kIterations;
    bool lost = false;
    double missLam = 0.0;
    double missPhi = 0.0;
    do {
        const std::optional<LonLatRadians> shift = Interpolate(*grid, guess);
        if (!shift) {
            // The guess left its sub-grid: go on in the one that holds it, if another does.
            const LonLatRadians absolute{guess.lam + grid->extent.west, guess.phi + grid->extent.south};
            const SubGrid* next = Find(absolute);
            if (next == nullptr || next == grid) {
                // PROJ keeps the approximation it has at the grid's edge.
                lost = true;
                break;
            }
            grid = next;
            guess = {absolute.lam - grid->extent.west, absolute.phi - grid->extent.south};
            target = FromOrigin(*grid, position);
            missLam = missPhi = std::numeric_limits<double>::max();
            continue;
        }
        missLam = guess.lam + shift->lam - target.lam;
        missPhi = guess.phi + shift->phi - target.phi;
        guess.lam -= missLam;
        guess.phi -= missPhi;
    } while (--left != 0 && missLam * missLam + missPhi * missPhi > kTolerance * kTolerance);
    if (left == 0 && !lost)
        return std::nullopt;
    double lam = guess.lam + grid->extent.west;
    // Into -pi..pi, as PROJ's adjlon leaves it.
    if (std::fabs(lam) > std::numbers::pi)
        lam = std::remainder(lam, 2 * std::numbers::pi);
    return LonLatRadians{lam, guess.phi + grid->extent.south};
}

}  // namespace tamsel::geodesy
