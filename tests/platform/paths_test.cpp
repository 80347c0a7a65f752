// Host paths on POSIX: drive letters become folders of the home, backslashes separators.
#include "platform/posix/paths.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

TEST(HostPaths, DrivesMapIntoTheHome) {
    ScopedHome home;
    const std::string h = home.path().string();
    struct Case {
        const char* hostPath;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\Daten\\Berichte\\x.html", h + "/drive_c/Daten/Berichte/x.html"},
        {"c:\\", h + "/drive_c/"},
        {"D:\\GIS\\dgm.tif", h + "/drive_d/GIS/dgm.tif"},
        {"E:relative\\file", h + "/drive_e/relative/file"},
        {"C:", h + "/drive_c"},
        {"C:/mixed\\separators", h + "/drive_c/mixed/separators"},
        {"/usr/share/x", "/usr/share/x"},
        {"relative\\folder\\file", "relative/folder/file"},
        {"\\\\server\\share", "//server/share"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posix::MapPath(c.hostPath), c.expected) << c.hostPath;
}

}  // namespace
}  // namespace tamsel::test
