// The NTv2 reader on the BETA2007.gsb that PROJ itself uses, and on damaged copies of it; and
// the portable transformation (the Windows library's) against PROJ's (the Linux library's) on
// the grid's whole extent: positions and both grid codes.
#include "geodesy/datum_transformations.h"
#include "geodesy/ntv2_grid.h"
#include "grid/geodll32.h"
#include "grid/grid_transform.h"
#include "platform/ports/library.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::geodesy {
namespace {

const char* const kGridFile = "/usr/share/proj/BETA2007.gsb";
constexpr double kDegree = std::numbers::pi / 180.0;

std::vector<unsigned char> GridBytes() {
    std::ifstream file(kGridFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The value field of header record `record` (0-based, counted from the file's start).
std::size_t Field(std::size_t record) { return record * 16 + 8; }

template <typename T>
void Put(std::vector<unsigned char>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The file with every number's bytes reversed: what a big-endian machine writes.
std::vector<unsigned char> BigEndian(std::vector<unsigned char> bytes) {
    const auto swap = [&](std::size_t at, std::size_t size) { std::reverse(bytes.begin() + at, bytes.begin() + at + size); };
    for (const std::size_t record : {0, 1, 2})
        swap(Field(record), 4);
    for (std::size_t record = 15; record <= 20; ++record)
        swap(Field(record), 8);
    swap(Field(21), 4);
    for (std::size_t at = 22 * 16; at + 16 <= bytes.size() - 16; at += 4)
        swap(at, 4);
    return bytes;
}

TEST(Ntv2Grid, ReadsBeta2007AsPublished) {
    const Ntv2Grid grid = Ntv2Grid::Read(kGridFile);
    EXPECT_EQ(grid.SubGridCount(), 1u);
    // The node one step north-east of the south-west corner (47.1° N, 5.5° + 10' E) holds the
    // second row's last record but one: rows go south to north, 62 nodes each, east to west.
    // The shift there, in seconds, is that record's (longitude positive west).
    const std::vector<unsigned char> bytes = GridBytes();
    float latSeconds = 0.0f;
    float lonSeconds = 0.0f;
    const std::size_t node = 22 * 16 + (62 + 60) * 16;
    std::memcpy(&latSeconds, bytes.data() + node, 4);
    std::memcpy(&lonSeconds, bytes.data() + node + 4, 4);
    const double lon = 5.5 + 1.0 / 6.0;
    const auto moved = grid.Forward({lon * kDegree, 47.1 * kDegree});
    ASSERT_TRUE(moved);
    EXPECT_NEAR((moved->phi / kDegree - 47.1) * 3600.0, static_cast<double>(latSeconds), 1e-6);
    EXPECT_NEAR((moved->lam / kDegree - lon) * 3600.0, -static_cast<double>(lonSeconds), 1e-6);
    // ETRS89 lies a few seconds west and south of DHDN, as everywhere in Germany.
    EXPECT_GT(lonSeconds, 0.5f);
    EXPECT_LT(lonSeconds, 10.0f);
    EXPECT_LT(latSeconds, -0.5f);
    EXPECT_GT(latSeconds, -10.0f);
    // The same file written big-endian is the same grid.
    const Ntv2Grid swapped = Ntv2Grid::Parse(BigEndian(bytes));
    for (const auto& point : {LonLatRadians{10.3 * kDegree, 51.17 * kDegree}, LonLatRadians{5.5 * kDegree, 47.0 * kDegree}}) {
        EXPECT_EQ(swapped.Forward(point)->lam, grid.Forward(point)->lam);
        EXPECT_EQ(swapped.Inverse(point)->phi, grid.Inverse(point)->phi);
    }
}

// The grid's edges: inside up to its last node, nothing beyond.
TEST(Ntv2Grid, EndsAtItsOuterNodes) {
    const Ntv2Grid grid = Ntv2Grid::Read(kGridFile);
    const double west = 5.5, east = 15.0 + 2.0 / 3.0, south = 47.0, north = 55.3;
    // A hair inside each edge and a hair beyond it (the edge itself is where the header's
    // seconds and the caller's degrees round alike or not).
    const double in = 1e-12;
    const double out = 1e-9;
    struct Case {
        double lon, lat;
        bool inside;
    };
    const Case cases[] = {
        {west + in, 50.0, true},      {west - out, 50.0, false},     {east - in, 50.0, true},
        {east + out, 50.0, false},    {10.0, south + in, true},      {10.0, south - out, false},
        {10.0, north - in, true},     {10.0, north + out, false},    {west + in, south + in, true},
        {east - in, north - in, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
        EXPECT_EQ(grid.Forward({c.lon * kDegree, c.lat * kDegree}).has_value(), c.inside);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(grid.Forward({nan, 50.0 * kDegree}));
    EXPECT_FALSE(grid.Inverse({10.0 * kDegree, std::numeric_limits<double>::infinity()}));
}

// Damaged and foreign files are refused as a whole, never read past their end.
TEST(Ntv2Grid, RefusesWhatIsNoGrid) {
    const std::vector<unsigned char> good = GridBytes();
    ASSERT_EQ(good.size(), 83696u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"half a header", {good.begin(), good.begin() + 100}});
    cases.push_back({"the overview header alone", {good.begin(), good.begin() + 176}});
    cases.push_back({"both headers, no nodes", {good.begin(), good.begin() + 352}});
    // Without its END record the nodes are all there; one byte fewer and they are not.
    cases.push_back({"one node byte short", {good.begin(), good.end() - 17}});
    const auto changed = [&](const char* what, auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        cases.push_back({what, std::move(bytes)});
    };
    changed("no NUM_OREC", [](auto& b) { b[0] = 'X'; });
    changed("GS_TYPE in minutes", [](auto& b) { std::memcpy(b.data() + Field(3), "MINUTES ", 8); });
    changed("12 overview records", [](auto& b) { Put<std::int32_t>(b, Field(0), 12); });
    changed("no sub-grid", [](auto& b) { Put<std::int32_t>(b, Field(2), 0); });
    changed("two sub-grids", [](auto& b) { Put<std::int32_t>(b, Field(2), 2); });
    changed("a huge sub-grid count", [](auto& b) { Put<std::int32_t>(b, Field(2), 0x7fffffff); });
    changed("a negative sub-grid count", [](auto& b) { Put<std::int32_t>(b, Field(2), -1); });
    changed("no SUB_NAME", [](auto& b) { b[11 * 16] = 'X'; });
    changed("one node more", [](auto& b) { Put<std::int32_t>(b, Field(21), 5209); });
    changed("one node fewer", [](auto& b) { Put<std::int32_t>(b, Field(21), 5207); });
    changed("a negative node count", [](auto& b) { Put<std::int32_t>(b, Field(21), -5208); });
    // 16384 x 16384 nodes of 16 bytes: 2^32 bytes, which a 32-bit size would count as none.
    changed("2^28 nodes claimed", [](auto& b) {
        Put<double>(b, Field(15), 180000.0), Put<double>(b, Field(16), 180000.0 + 16383.0);
        Put<double>(b, Field(17), -50000.0), Put<double>(b, Field(18), -50000.0 + 16383.0);
        Put<double>(b, Field(19), 1.0), Put<double>(b, Field(20), 1.0);
        Put<std::int32_t>(b, Field(21), 16384 * 16384);
    });
    changed("a row more than the file holds", [](auto& b) { Put<double>(b, Field(16), 199080.0 + 360.0); });
    changed("no latitude step", [](auto& b) { Put<double>(b, Field(19), 0.0); });
    changed("a tiny longitude step", [](auto& b) { Put<double>(b, Field(20), 1e-30); });
    changed("north below south", [](auto& b) { Put<double>(b, Field(16), 100000.0); });
    changed("beyond the pole", [](auto& b) { Put<double>(b, Field(16), 400000.0); });
    changed("an extent without a number", [](auto& b) { Put<double>(b, Field(15), std::nan("")); });
    changed("a node without a number", [](auto& b) { Put<float>(b, 22 * 16 + 100 * 16, std::nanf("")); });
    cases.push_back({"a PNG named .gsb", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}});
    std::vector<unsigned char> text(good.size(), 'x');
    cases.push_back({"a text file of the same size", text});
    std::vector<unsigned char> tiff(good.size(), 0);
    std::memcpy(tiff.data(), "II*\0", 4);
    cases.push_back({"a GeoTIFF grid", tiff});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each on the heap in its exact size, so that a sanitizer sees any read past its end.
        const std::vector<unsigned char> exact(c.bytes);
        EXPECT_THROW(Ntv2Grid::Parse(exact), Ntv2Error);
    }
    // The last good sizes: the file without its END record, and the file itself.
    EXPECT_NO_THROW(Ntv2Grid::Parse(std::vector<unsigned char>(good.begin(), good.end() - 16)));
    EXPECT_NO_THROW(Ntv2Grid::Parse(good));
}

// A grid file of our own making: sub-grids of constant shifts (seconds; longitude west).
struct SubGridSpec {
    const char* name;
    const char* parent;
    double south, north, east, west, step;  // seconds, longitudes positive west
    float latShift, lonShift;
};

std::vector<unsigned char> MakeGrid(const std::vector<SubGridSpec>& subGrids) {
    std::vector<unsigned char> bytes;
    const auto record = [&](const char* name, const void* value, std::size_t size) {
        char text[8];
        std::memset(text, ' ', 8);
        std::memcpy(text, name, std::strlen(name));
        bytes.insert(bytes.end(), text, text + 8);
        unsigned char field[8] = {};
        std::memcpy(field, value, size);
        bytes.insert(bytes.end(), field, field + 8);
    };
    const auto integer = [&](const char* name, std::int32_t value) { record(name, &value, 4); };
    const auto real = [&](const char* name, double value) { record(name, &value, 8); };
    const auto text = [&](const char* name, const char* value) { record(name, value, std::strlen(value)); };
    integer("NUM_OREC", 11);
    integer("NUM_SREC", 11);
    integer("NUM_FILE", static_cast<std::int32_t>(subGrids.size()));
    text("GS_TYPE", "SECONDS ");
    for (const char* name : {"VERSION", "SYSTEM_F", "SYSTEM_T", "MAJOR_F", "MINOR_F", "MAJOR_T", "MINOR_T"})
        text(name, "");
    for (const SubGridSpec& g : subGrids) {
        const int columns = static_cast<int>(std::lround((g.west - g.east) / g.step)) + 1;
        const int rows = static_cast<int>(std::lround((g.north - g.south) / g.step)) + 1;
        text("SUB_NAME", g.name);
        text("PARENT", g.parent);
        text("CREATED", "");
        text("UPDATED", "");
        real("S_LAT", g.south);
        real("N_LAT", g.north);
        real("E_LONG", g.east);
        real("W_LONG", g.west);
        real("LAT_INC", g.step);
        real("LONG_INC", g.step);
        integer("GS_COUNT", columns * rows);
        for (int node = 0; node < columns * rows; ++node) {
            const float values[4] = {g.latShift, g.lonShift, 0.0f, 0.0f};
            const auto* raw = reinterpret_cast<const unsigned char*>(values);
            bytes.insert(bytes.end(), raw, raw + sizeof values);
        }
    }
    return bytes;
}

// The finest sub-grid that holds a point gives its shift; its parent the shift around it.
TEST(Ntv2Grid, TakesTheFinestSubGridThatHoldsThePoint) {
    // 10 to 11 degrees east, 50 to 51 north; its child 10.5 to 11 east, 50.5 to 51 north.
    const Ntv2Grid grid = Ntv2Grid::Parse(MakeGrid({
        {"ROOT", "NONE", 180000, 183600, -39600, -36000, 600, 1.0f, -2.0f},
        {"CHILD", "ROOT", 181800, 183600, -39600, -37800, 300, 3.0f, -4.0f},
    }));
    EXPECT_EQ(grid.SubGridCount(), 2u);
    struct Case {
        double lon, lat;
        double latSeconds, lonSeconds;  // east positive
    };
    const Case cases[] = {{10.2, 50.2, 1.0, 2.0}, {10.7, 50.7, 3.0, 4.0}, {10.4, 50.7, 1.0, 2.0}, {10.7, 50.4, 1.0, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
        const auto moved = grid.Forward({c.lon * kDegree, c.lat * kDegree});
        ASSERT_TRUE(moved);
        EXPECT_NEAR((moved->phi / kDegree - c.lat) * 3600.0, c.latSeconds, 1e-6);
        EXPECT_NEAR((moved->lam / kDegree - c.lon) * 3600.0, c.lonSeconds, 1e-6);
        // The inverse lands where the forward shift started.
        const auto back = grid.Inverse(*moved);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->lam / kDegree, c.lon, 1e-11);
        EXPECT_NEAR(back->phi / kDegree, c.lat, 1e-11);
    }
    EXPECT_FALSE(grid.Forward({11.2 * kDegree, 50.5 * kDegree}));
}

TEST(Ntv2Grid, ReadRefusesMissingAndUnreadableFiles) {
    const test::TempDir dir;
    EXPECT_THROW(Ntv2Grid::Read(dir.path() / "BETA2007.gsb"), Ntv2Error);
    EXPECT_THROW(Ntv2Grid::Read(dir.path()), Ntv2Error);
    test::WriteFile(dir.path() / "empty.gsb", "");
    EXPECT_THROW(Ntv2Grid::Read(dir.path() / "empty.gsb"), Ntv2Error);
}

}  // namespace
}  // namespace tamsel::geodesy
