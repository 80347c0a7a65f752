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
        // relative to the host's current folder, the host program's folder: the home
        {"relative\\folder\\file", h + "/relative/folder/file"},
        {"Daten\\", h + "/Daten/"},
        {"Output\\AufnahmeProtokolle", h + "/Output/AufnahmeProtokolle"},
        {"//posix/double/slash", "//posix/double/slash"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posix::MapPath(c.hostPath), c.expected) << c.hostPath;
}

// "." and ".." as Windows resolves them: never above the drive's (or the share's) root, so no
// host path reaches outside the home, for reading or writing.
TEST(HostPaths, DotsResolveAsOnWindowsAndNeverClimbAboveTheRoot) {
    ScopedHome home;
    const std::string h = home.path().string();
    struct Case {
        const char* hostPath;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\..\\..\\..\\x", h + "/drive_c/x"},
        {"C:\\Daten\\..\\..\\..\\etc\\passwd", h + "/drive_c/etc/passwd"},
        {"C:\\Daten\\Berichte\\..\\x.html", h + "/drive_c/Daten/x.html"},
        {"C:\\Daten\\.\\Berichte\\.\\x.html", h + "/drive_c/Daten/Berichte/x.html"},
        {"C:\\Daten\\\\Berichte\\\\", h + "/drive_c/Daten/Berichte/"},
        {"C:..\\..\\x", h + "/drive_c/x"},
        {"C:/../../x", h + "/drive_c/x"},
        {"C:\\..", h + "/drive_c"},
        {"C:\\Daten\\...\\x", h + "/drive_c/Daten/.../x"},  // three dots are a name
        {"C:\\Daten\\..x\\y", h + "/drive_c/Daten/..x/y"},
        {"\\Daten\\..\\..\\x", h + "/drive_c/x"},
        {"\\\\server\\share", h + "/unc/server/share"},
        {"\\\\server\\share\\a\\..\\..\\..\\x", h + "/unc/server/share/x"},
        {"\\\\..\\..\\..\\x", h + "/unc/x"},
        // a relative path never climbs above the host program's folder
        {"..\\..\\Output\\AufnahmeProtokolle", h + "/Output/AufnahmeProtokolle"},
        {"Daten/../../../etc/passwd", h + "/etc/passwd"},
        {".", h},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posix::MapPath(c.hostPath), c.expected) << c.hostPath;
}

}  // namespace
}  // namespace tamsel::test
