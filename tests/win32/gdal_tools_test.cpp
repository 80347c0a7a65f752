// The console runner on the GDAL stand-ins (gdal-tools/, first on the PATH as a Windows GDAL
// install would be): the tool is found through cmd.exe, and its output comes back through
// the runner's pipe. What the tools answer is held against the Linux tools by gdal_bridge_check.
#include "platform/ports/console.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::port {
namespace {

// The stand-ins' folder ahead of the PATH for the test's duration.
class ToolsOnPath {
public:
    ToolsOnPath() {
        wchar_t path[32767];
        const DWORD length = ::GetEnvironmentVariableW(L"PATH", path, 32767);
        saved_.assign(path, length);
        std::wstring tools = L"Z:";
        for (const char c : std::string(TAMSEL_GDAL_TOOLS_DIR))
            tools += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        ::SetEnvironmentVariableW(L"PATH", (tools + L";" + saved_).c_str());
    }
    ~ToolsOnPath() { ::SetEnvironmentVariableW(L"PATH", saved_.c_str()); }
    ToolsOnPath(const ToolsOnPath&) = delete;
    ToolsOnPath& operator=(const ToolsOnPath&) = delete;

private:
    std::wstring saved_;
};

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
