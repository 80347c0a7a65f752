// Libraries by bare name through the system's search order, and __stdcall functions found in
// them, called through the geodetic library's function types.
#include "grid/geodll32.h"
#include "platform/ports/library.h"
#include "tests/win32/box_answerer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tamsel::test {
namespace {

template <typename Function>
Function As(void* address) {
    return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(address));
}

TEST(Win32Library, TheGeodeticLibrarysFileName) { EXPECT_EQ(port::LibraryFileName("GeoDLL32"), "GeoDLL32.DLL"); }

TEST(Win32Library, AMissingLibraryIsNoHandle) {
    EXPECT_EQ(port::LoadLibraryForProcess("NoSuchTamselLibrary.DLL"), nullptr);
    EXPECT_EQ(port::LoadLibraryForProcess(""), nullptr);
    EXPECT_EQ(port::FindLibraryFunction(nullptr, "coordtrans3"), nullptr);
}

// Found by bare name in the program's own folder, the first place the system looks.
TEST(Win32Library, StdcallFunctionsAreFoundAndCalled) {
    void* library = port::LoadLibraryForProcess("versioned_library.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(port::FindLibraryFunction(library, "distancegeo"), nullptr);
    EXPECT_EQ(port::FindLibraryFunction(library, nullptr), nullptr);

    const auto setlanguage = As<grid::SetLanguageFunction>(port::FindLibraryFunction(library, "setlanguage"));
    const auto coordtrans3 = As<grid::CoordTrans3Function>(port::FindLibraryFunction(library, "coordtrans3"));
    ASSERT_NE(setlanguage, nullptr);
    ASSERT_NE(coordtrans3, nullptr);
    // Many calls in a row: a caller and callee that disagreed on who clears the arguments
    // from the stack would not survive this.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(setlanguage(2), 20);
        double x = 0.0;
        double y = 0.0;
        ASSERT_EQ(coordtrans3(13.5, 52.25, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
        ASSERT_EQ(x, 13.5 + 16);
        ASSERT_EQ(y, 52.25 + 18);
    }
    // the same library again is the same handle
    EXPECT_EQ(port::LoadLibraryForProcess("versioned_library.dll"), library);
}

// The geodetic library's binding on a library with the two functions it calls.
TEST(Win32GeoDllBinding, BindsBothFunctionsOfALibraryThatHasThem) {
    const grid::GeoDllFunctions functions = grid::LoadGeoDll("versioned_library.dll");
    ASSERT_TRUE(functions.bound);
    EXPECT_EQ(functions.setlanguage(2), 20);
    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(functions.coordtrans3(8.0, 50.0, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
    EXPECT_EQ(x, 24.0);
    EXPECT_EQ(y, 68.0);
}

// A missing library leaves placeholders, which say so in a box and give zero coordinates.
TEST(Win32GeoDllBinding, AMissingLibraryGivesPlaceholdersThatSaySo) {
    const grid::GeoDllFunctions functions = grid::LoadGeoDll("NoSuchGeoDLL32.DLL");
    EXPECT_FALSE(functions.bound);
    double x = 13.5;
    double y = 52.25;
    {
        BoxAnswerer user("Tamsel", IDOK);
        EXPECT_EQ(functions.coordtrans3(13.5, 52.25, 6, 10, 0, &x, &y, 1, 17, 0, 0), 0);
        EXPECT_EQ(user.Seen().text, L"GeoDLL32 : Function coordtrans3() not bound ");
    }
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    BoxAnswerer user("Tamsel", IDOK);
    EXPECT_EQ(functions.setlanguage(2), 0);
    EXPECT_EQ(user.Seen().text, L"GeoDLL32 : Function setlanguage() not bound ");
}

}  // namespace
}  // namespace tamsel::test
