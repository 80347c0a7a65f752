// The console runner on the GDAL stand-ins (gdal-tools/, first on the PATH as a Windows GDAL
// install would be): the tool is found through cmd.exe, and its output comes back through
// the runner's pipe. What the tools answer is held against the Linux tools by gdal_bridge_check.
#include "platform/ports/console.h"

#include "tests/win32/tools_on_path.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::port {
namespace {

using test::ToolsOnPath;

TEST(GdalTools, GdalinfoWithoutArgumentsPrintsItsUsage) {
    const ToolsOnPath tools;
    const std::string output = RunConsoleCommand("gdalinfo", "C:\\");
    EXPECT_EQ(output.rfind("Usage:", 0), 0u) << output.substr(0, 200);
}

TEST(GdalTools, ErrorTextOfAFailingToolComesThrough) {
    const ToolsOnPath tools;
    const std::string output = RunConsoleCommand("\"gdalinfo \"C:\\no such folder\\dem.tif\"\"", "C:\\");
    EXPECT_NE(output.find("ERROR 4:"), std::string::npos) << output;
    // The Windows path reached the Linux tool as the Linux path Wine maps it to, although
    // its folder does not exist.
    EXPECT_NE(output.find("/no such folder/dem.tif: No such file or directory"), std::string::npos) << output;
    EXPECT_EQ(output.find("C:\\no such folder"), std::string::npos) << output;
}

}  // namespace
}  // namespace tamsel::port
