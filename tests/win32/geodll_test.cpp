// The grid command's binding of GeoDLL32 on Windows, with our GeoDLL32.DLL beside the program:
// found by the bare name through the system's search order, both functions bound by their
// undecorated names and called as __stdcall. The full comparison with cs2cs is geodll_check's.
#include "grid/geodll32.h"
#include "platform/ports/library.h"

#include <gtest/gtest.h>

namespace tamsel::grid {
namespace {

TEST(GeoDll32OnWindows, BindsOurLibraryByItsBareName) {
    EXPECT_EQ(port::LibraryFileName("GeoDLL32"), "GeoDLL32.DLL");
    const GeoDllFunctions library = LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    ASSERT_TRUE(library.bound);
    library.setlanguage(2);
    // The grid command's call: WGS 84 (6, 10) to DHDN (1, 17), on the BETA2007 grid beside
    // the library. Expected from cs2cs EPSG:4326 EPSG:4314, PROJ's own choice.
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(library.coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
    EXPECT_NEAR(x, 8.620989726907, 1e-11);
    EXPECT_NEAR(y, 49.871135356406, 1e-11);
}

TEST(GeoDll32OnWindows, ProcessSlotsHoldTheLibraryOnceBound) {
    BindGeoDll();
    ASSERT_TRUE(GeoDll().bound);
    double x = -7.0;
    double y = -8.0;
    // An unknown target system: refused, outputs untouched.
    EXPECT_EQ(GeoDll().coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 2, 17, 0, 0), 0);
    EXPECT_EQ(x, -7.0);
    EXPECT_EQ(y, -8.0);
    ASSERT_EQ(GeoDll().coordtrans3(13.40, 52.52, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
    EXPECT_NEAR(x, 13.401744033749, 1e-11);
    EXPECT_NEAR(y, 52.521408162938, 1e-11);
}

}  // namespace
}  // namespace tamsel::grid
