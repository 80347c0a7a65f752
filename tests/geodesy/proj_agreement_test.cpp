// The portable transformation, which the Windows library carries, against PROJ's, which the
// Linux library carries, on this platform: the same positions to far below a millimetre and the
// same QQQ and QYX codes, over the BETA2007 grid's whole extent and around it, its nodes and
// borders, the areas of use of the Helmert sets, and points whose position in the grid's datum
// lies on a sheet or cell edge.
#include "geodesy/datum_transformations.h"
#include "geodesy/ntv2_grid.h"
#include "grid/geodll32.h"
#include "grid/grid_transform.h"
#include "platform/ports/library.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::geodesy {
namespace {

const char* const kGridFile = "/usr/share/proj/BETA2007.gsb";

// About 0.11 m per 1e-6 degree of latitude.
double Metres(const LonLat& a, const LonLat& b) {
    const double north = (a.lat - b.lat) * 111320.0;
    const double east = (a.lon - b.lon) * 111320.0 * std::cos(a.lat * 3.141592653589793 / 180.0);
    return std::hypot(north, east);
}

std::vector<LonLat> Net(double west, double south, double east, double north, double step) {
    std::vector<LonLat> points;
    for (double lat = south; lat <= north + 1e-9; lat += step) {
        for (double lon = west; lon <= east + 1e-9; lon += step)
            points.push_back({lon, lat});
    }
    return points;
}

class ProjAgreement : public ::testing::Test {
protected:
    const grid::GeoDllFunctions library = grid::LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    const Ntv2Grid grid = Ntv2Grid::Read(kGridFile);

    std::optional<LonLat> Proj(const LonLat& point, int s, int sd, int t, int td) const {
        double x = 0.0;
        double y = 0.0;
        if (library.coordtrans3(point.lon, point.lat, s, sd, 0, &x, &y, t, td, 0, 0) != 1)
            return std::nullopt;
        return LonLat{x, y};
    }

    // Points whose DHDN position lies on the edges of QQQ and QYX cells (an eighth and a
    // sixth of a sheet's height, an eighth and a tenth of its width), found through PROJ.
    std::vector<LonLat> OnCellEdges() const {
        std::vector<LonLat> points;
        for (double lat = 47.0; lat <= 55.3; lat += 0.37) {
            for (int column = 0; column < 62; ++column) {
                const double sheetWest = 35.0 / 6.0 + (column - 3) / 6.0;
                for (const double part : {0.0, 1.0 / 8, 1.0 / 10, 3.0 / 8, 0.5}) {
                    if (auto w = Proj({sheetWest + part / 6.0, lat}, 1, 17, 6, 10))
                        points.push_back(*w);
                }
            }
        }
        for (double lon = 5.5; lon <= 15.7; lon += 0.41) {
            for (int row = 0; row < 84; ++row) {
                const double sheetNorth = 55.3 - row * 0.1;
                for (const double part : {0.0, 1.0 / 8, 1.0 / 6, 3.0 / 8, 0.5}) {
                    if (auto w = Proj({lon, sheetNorth - part * 0.1}, 1, 17, 6, 10))
                        points.push_back(*w);
                }
            }
        }
        return points;
    }
};

TEST_F(ProjAgreement, SamePositionsAndCodes) {
    ASSERT_TRUE(library.bound);
    std::vector<LonLat> points = Net(5.0, 46.5, 16.2, 55.8, 0.05);  // the grid and around it
    // The grid's nodes and a hair inside and outside its borders, the areas' borders.
    for (const LonLat& node : Net(5.5, 47.0, 15.0 + 2.0 / 3.0, 55.3, 0.1))
        points.push_back({5.5 + std::round((node.lon - 5.5) * 6.0) / 6.0, node.lat});
    for (const double d : {-1e-9, 0.0, 1e-9}) {
        for (double along = 47.0; along <= 55.3; along += 0.1) {
            for (const double lon : {5.5, 5.86, 9.92, 13.84, 15.04, 15.0 + 2.0 / 3.0})
                points.push_back({lon + d, along});
        }
        for (double along = 5.5; along <= 15.7; along += 0.1) {
            for (const double lat : {47.0, 47.27, 50.2, 54.74, 55.09, 55.3})
                points.push_back({along, lat + d});
        }
    }
    const std::vector<LonLat> edges = OnCellEdges();
    points.insert(points.end(), edges.begin(), edges.end());
    ASSERT_GT(points.size(), 10000u);

    struct Direction {
        const char* what;
        GeographicSystem source, target;
        int s, sd, t, td;
    };
    const Direction directions[] = {
        {"WGS 84 to DHDN", GeographicSystem::Wgs84, GeographicSystem::Dhdn, 6, 10, 1, 17},
        {"DHDN to WGS 84", GeographicSystem::Dhdn, GeographicSystem::Wgs84, 1, 17, 6, 10},
    };
    for (const Direction& direction : directions) {
        SCOPED_TRACE(direction.what);
        double largest = 0.0;
        int codeDifferences = 0;
        for (const LonLat& point : points) {
            const std::optional<LonLat> proj = Proj(point, direction.s, direction.sd, direction.t, direction.td);
            const std::optional<LonLat> ours = TransformAsProj(point, direction.source, direction.target, &grid);
            ASSERT_EQ(proj.has_value(), ours.has_value()) << point.lon << " " << point.lat;
            if (!proj)
                continue;
            const double metres = Metres(*proj, *ours);
            largest = std::max(largest, metres);
            EXPECT_LT(metres, 1e-6) << point.lon << " " << point.lat;
            const grid::GridCodes a = grid::GetGridCodes({proj->lat, proj->lon});
            const grid::GridCodes b = grid::GetGridCodes({ours->lat, ours->lon});
            if (a.qqq != b.qqq || a.qyx != b.qyx) {
                ++codeDifferences;
                ADD_FAILURE() << std::setprecision(17) << point.lon << " " << point.lat << ": " << a.qqq << " "
                              << a.qyx << " / " << b.qqq << " " << b.qyx;
            }
        }
        std::ostringstream figures;
        figures << direction.what << ": " << points.size() << " points, largest difference " << largest
                << " m, " << codeDifferences << " codes differ";
        RecordProperty(direction.s == 6 ? "wgs84_to_dhdn" : "dhdn_to_wgs84", figures.str());
        std::cout << figures.str() << "\n";
    }
}

struct PipeCloser {
    void operator()(FILE* pipe) const { ::pclose(pipe); }
};

// Without the grid file PROJ takes the Helmert sets, the eastern one in the former East
// Germany: so does the portable transformation given no grid. PROJ without the grid is cs2cs
// with a data folder that holds proj.db alone.
TEST(ProjWithoutGrid, SameAsThePortableTransformationWithoutGrid) {
    const test::TempDir dir;
    std::filesystem::create_symlink("/usr/share/proj/proj.db", dir.path() / "proj.db");
    const std::vector<LonLat> points = Net(4.0, 46.0, 17.0, 56.0, 0.25);
    std::ostringstream input;
    input.precision(17);
    for (const LonLat& point : points)
        input << point.lat << ' ' << point.lon << '\n';
    test::WriteFile(dir.path() / "points.txt", input.str());
    const std::string command = "PROJ_DATA='" + dir.path().string() + "' PROJ_LIB='" + dir.path().string() +
                                "' cs2cs -f %.17g EPSG:4326 EPSG:4314 < '" + (dir.path() / "points.txt").string() + "'";
    std::unique_ptr<FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
    ASSERT_TRUE(pipe);
    double largest = 0.0;
    std::size_t compared = 0;
    for (const LonLat& point : points) {
        double lat = 0.0, lon = 0.0, height = 0.0;
        ASSERT_EQ(std::fscanf(pipe.get(), "%lf %lf %lf", &lat, &lon, &height), 3);
        const std::optional<LonLat> ours = TransformAsProj(point, GeographicSystem::Wgs84, GeographicSystem::Dhdn, nullptr);
        ASSERT_TRUE(ours);
        largest = std::max(largest, Metres({lon, lat}, *ours));
        EXPECT_LT(Metres({lon, lat}, *ours), 1e-6) << point.lon << " " << point.lat;
        ++compared;
    }
    EXPECT_EQ(compared, points.size());
    std::cout << compared << " points without the grid, largest difference " << largest << " m\n";
}

}  // namespace
}  // namespace tamsel::geodesy
