// Grid codes of both subdivisions for positions across the sheet grid: the reference table,
// cell and sheet borders, the western and northern edge sheets, and positions outside it.
#include "grid/grid_codes.h"
#include "grid/grid_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tamsel::grid {
namespace {

const std::string kOut = kOutOfRangeText;

struct GridCodeCase {
    const char* what;
    double lat;
    double lon;
    std::string qqq;
    std::string qyx;
};

constexpr double kTiny = 1e-9;
// Sheet 6117: latitude 49.8 to 49.9, longitude 8.5 to 8.5 + 1/6.
constexpr double kSheetNorth = 49.9;
constexpr double kSheetSouth = 49.8;
constexpr double kSheetWest = 8.5;
constexpr double kSheetEast = 8.5 + 1.0 / 6.0;
constexpr double kSheetMiddleLat = 49.85;
constexpr double kSheetMiddleLon = 8.5 + 1.0 / 12.0;

const GridCodeCase kCases[] = {
    // the reference positions
    {"Darmstadt", 49.87, 8.62, "6117/232", "6117/223"},
    {"Berlin", 52.52, 13.40, "3446/342", "3446/325"},
    {"Munich", 48.14, 11.58, "7835/322", "7835/315"},
    {"Cologne", 50.93, 6.95, "5007/414", "5007/423"},
    {"Alps", 47.30, 10.20, "8727/112", "8727/112"},
    {"row 105", 45.50, 8.00, kOut, kOut},
    {"column 101", 50.00, 22.50, kOut, kOut},
    // the edge sheets: row 0, column 0 and the western columns with "W" and column + 100
    {"row 0", 55.95, 8.00, "0014/133", "0014/131"},
    {"column 0", 50.47, 5.75, "5500/231", "5500/221"},
    {"column -1", 50.47, 5.62, "W5599/232", "W5599/223"},
    {"column -16", 49.87, 5.833333333333333 - 16.35 / 6, "W6184/232", "W6184/222"},
    {"column 99", 49.87, 22.2, "6199/132", "6199/123"},
    {"row 99", 46.05, 8.0, "9914/311", "9914/311"},
    // outside on every side, and what is no position at all
    {"row 100", 45.99, 8.0, kOut, kOut},
    {"row -1", 56.05, 8.0, kOut, kOut},
    {"column -103", 50.47, -11.5, kOut, kOut},
    {"huge latitude", 1e300, 8.0, kOut, kOut},
    {"huge longitude", 50.0, -1e300, kOut, kOut},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), 8.0, kOut, kOut},
    {"infinity", 50.0, std::numeric_limits<double>::infinity(), kOut, kOut},
    // the sheet's corner cells
    {"north-west corner", kSheetNorth - kTiny, kSheetWest + kTiny, "6117/111", "6117/111"},
    {"south-east corner", kSheetSouth + kTiny, kSheetEast - kTiny, "6117/444", "6117/435"},
    // either side of the sheet's middle lines
    {"north of the middle", kSheetMiddleLat + kTiny, 8.62, "6117/234", "6117/233"},
    {"south of the middle", kSheetMiddleLat - kTiny, 8.62, "6117/412", "6117/413"},
    {"west of the middle", 49.87, kSheetMiddleLon - kTiny, "6117/142", "6117/125"},
    {"east of the middle", 49.87, kSheetMiddleLon + kTiny, "6117/231", "6117/221"},
    // either side of the sheet's north and west borders
    {"north of the sheet", kSheetNorth + kTiny, 8.62, "6017/434", "6017/433"},
    {"inside the north border", kSheetNorth - kTiny, 8.62, "6117/212", "6117/213"},
    {"west of the sheet", 49.87, kSheetWest - kTiny, "6116/242", "6116/225"},
    {"inside the west border", 49.87, kSheetWest + kTiny, "6117/131", "6117/121"},
    // a position on a border line belongs to the sheet south of it
    {"on the 50th parallel", 50.0, 8.62, "6017/212", "6017/213"},
    // QYX: the second digit row of one-minute cells inside the north-west quadrant
    {"second minute row", kSheetNorth - 1.4 / 60, 8.55, "6117/123", "6117/124"},
};

TEST(GridCodes, AgreeWithTheTableOfPositions) {
    for (const GridCodeCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetGridCodeQQQ(c.lat, c.lon), c.qqq);
        EXPECT_EQ(GetGridCodeQYX(c.lat, c.lon), c.qyx);
    }
}

// Both subdivisions share the sheet grid: where both give a code, only the digits after the
// slash differ.
TEST(GridCodes, BothSystemsNameTheSameSheet) {
    for (double lat = 45.95; lat <= 56.05; lat += 0.0371) {
        for (double lon = -11.0; lon <= 22.5; lon += 0.0537) {
            const std::string qqq = GetGridCodeQQQ(lat, lon);
            const std::string qyx = GetGridCodeQYX(lat, lon);
            ASSERT_EQ(qqq == kOut, qyx == kOut) << lat << " " << lon;
            if (qqq != kOut) {
                ASSERT_EQ(qqq.substr(0, qqq.find('/')), qyx.substr(0, qyx.find('/'))) << lat << " " << lon;
            }
        }
    }
}

TEST(GridCodes, GetGridCodesGivesBoth) {
    const GridCodes codes = GetGridCodes({49.87, 8.62});
    EXPECT_EQ(codes.qqq, "6117/232");
    EXPECT_EQ(codes.qyx, "6117/223");
}

}  // namespace
}  // namespace tamsel::grid
