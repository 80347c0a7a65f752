// The binding of the geodetic library: the real library found by name beside the program, and
// the placeholders for a library that is missing or is not the one we call.
#include "grid/geodll32.h"
#include "grid/grid_transform.h"
#include "platform/ports/library.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tamsel::grid {
namespace {

const std::string kSetLanguageMessage = "message: GeoDLL32 : Function setlanguage() not bound ";
const std::string kCoordTrans3Message = "message: GeoDLL32 : Function coordtrans3() not bound ";

TEST(GeoDllBinding, FindsOurLibraryByName) {
    test::DialogRecorder dialogs;
    const GeoDllFunctions functions = LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    ASSERT_TRUE(functions.bound);
    EXPECT_NE(functions.setlanguage(2), 0);
    double x = 0.0;
    double y = 0.0;
    EXPECT_NE(functions.coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 1, 17, 0, 0), 0);
    // DHDN lies some 100 m off WGS 84 here
    EXPECT_NEAR(x, 8.62, 0.01);
    EXPECT_NEAR(y, 49.87, 0.01);
    EXPECT_TRUE(dialogs.Lines().empty());
}

TEST(GeoDllBinding, ModuleLoadBindsTheProcessSlotsOnce) {
    BindGeoDll();
    const GeoDllFunctions first = GeoDll();
    EXPECT_TRUE(first.bound);
    BindGeoDll();
    EXPECT_EQ(GeoDll().coordtrans3, first.coordtrans3);
    EXPECT_EQ(GeoDll().setlanguage, first.setlanguage);
}

// A missing library, and one that loads but lacks the functions: both get the placeholders.
TEST(GeoDllBinding, PlaceholdersNameTheirFunctionAndGiveZero) {
    for (const std::string& fileName :
         {port::LibraryFileName("TamselNoSuchGeoDll"), port::LibraryFileName("tamsel_system")}) {
        SCOPED_TRACE(fileName);
        test::DialogRecorder dialogs;
        const GeoDllFunctions functions = LoadGeoDll(fileName);
        ASSERT_FALSE(functions.bound);
        EXPECT_TRUE(dialogs.Lines().empty()) << "no message while binding";

        EXPECT_EQ(functions.setlanguage(2), 0);
        double x = 123.0;
        double y = 456.0;
        EXPECT_EQ(functions.coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 1, 17, 0, 0), 0);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(dialogs.Lines(), (std::vector<std::string>{kSetLanguageMessage, kCoordTrans3Message}));
    }
}

TEST(GridTransform, MissingLibraryShowsOneMessageAndGivesNothing) {
    test::DialogRecorder dialogs;
    const GeoDllFunctions missing = LoadGeoDll(port::LibraryFileName("TamselNoSuchGeoDll"));
    EXPECT_FALSE(TransformToGridDatum(49.87, 8.62, missing).has_value());
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{kCoordTrans3Message});
}

TEST(GridTransform, GivesLatitudeAndLongitudeInTheGridDatum) {
    const GeoDllFunctions library = LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    const auto position = TransformToGridDatum(49.87, 8.62, library);
    ASSERT_TRUE(position.has_value());
    EXPECT_NEAR(position->lat, 49.8711353564, 1e-9);
    EXPECT_NEAR(position->lon, 8.6209897269, 1e-9);
    EXPECT_EQ(GetGridCodes(*position).qqq, "6117/232");
}

// A position the library refuses is no position: every grid code puts it out of range.
TEST(GridTransform, RefusedPositionIsOutOfRange) {
    const GeoDllFunctions library = LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    const auto position = TransformToGridDatum(std::nan(""), 8.62, library);
    ASSERT_TRUE(position.has_value());
    EXPECT_TRUE(std::isnan(position->lat));
    EXPECT_EQ(GetGridCodes(*position).qyx, "Außerhalb des Bereichs");
}

// A vendor's library, as far as the grid button sees it: what it returns and which outputs it
// writes. Its result is not examined; outputs it leaves unwritten are no position.
int TAMSEL_GEODLL_CALL VendorSetLanguage(int /*language*/) { return 0; }
int TAMSEL_GEODLL_CALL VendorZeroOnSuccess(double xIn, double yIn, int, int, int, double* xOut, double* yOut, int,
                                           int, int, int) {
    *xOut = xIn + 0.001;
    *yOut = yIn + 0.001;
    return 0;
}
int TAMSEL_GEODLL_CALL VendorWritesNothing(double, double, int, int, int, double*, double*, int, int, int, int) {
    return 1;
}
int TAMSEL_GEODLL_CALL VendorWritesOnlyX(double xIn, double, int, int, int, double* xOut, double*, int, int, int,
                                         int) {
    *xOut = xIn;
    return -7;
}

TEST(GridTransform, TheLibrarysOutputsCountNotItsResult) {
    struct Case {
        const char* name;
        CoordTrans3Function coordtrans3;
        bool position;
    };
    const Case cases[] = {
        {"0 with both outputs written", &VendorZeroOnSuccess, true},
        {"1 with nothing written", &VendorWritesNothing, false},
        {"-7 with only x written", &VendorWritesOnlyX, false},
    };
    for (const Case& c : cases) {
        test::DialogRecorder dialogs;
        const auto position = TransformToGridDatum(49.87, 8.62, {&VendorSetLanguage, c.coordtrans3, true});
        ASSERT_TRUE(position.has_value()) << c.name;
        EXPECT_EQ(!std::isnan(position->lat) && !std::isnan(position->lon), c.position) << c.name;
        if (c.position) {
            EXPECT_DOUBLE_EQ(position->lat, 49.871) << c.name;
            EXPECT_DOUBLE_EQ(position->lon, 8.621) << c.name;
            EXPECT_EQ(GetGridCodes(*position).qqq, "6117/232") << c.name;
        } else {
            EXPECT_EQ(GetGridCodes(*position).qqq, "Außerhalb des Bereichs") << c.name;
        }
        EXPECT_TRUE(dialogs.Lines().empty()) << c.name;
    }
}

}  // namespace
}  // namespace tamsel::grid
