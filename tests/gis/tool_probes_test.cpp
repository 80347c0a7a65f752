// The probes against the real GDAL tools, and against a search path without them.
#include "gis/tool_probes.h"
#include "platform/ports/console.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tamsel::gis {
namespace {
namespace fs = std::filesystem;

// Sets PATH for one test and puts the old value back.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedSearchPath() { ::setenv("PATH", old_.c_str(), 1); }
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    std::string old_;
};

class ToolProbes : public ::testing::Test {
protected:
    test::ScopedHome home;
};

TEST_F(ToolProbes, FindTheInstalledTools) {
    // GDAL 3 prints an empty line and a FAILURE line before its usage text
    const std::string output = port::RunConsoleCommand("gdalinfo", "C:\\");
    EXPECT_FALSE(output.starts_with("Usage:")) << "the first line alone would call GDAL missing";
    EXPECT_TRUE(IsGdalInfoAvailable());
    EXPECT_TRUE(IsOgrInfoAvailable()) << "\"Ogrinfo\" finds ogrinfo";
}

TEST_F(ToolProbes, ReportToolsMissingFromTheSearchPath) {
    test::TempDir empty;
    ScopedSearchPath path(empty.str());
    EXPECT_FALSE(IsGdalInfoAvailable());
    EXPECT_FALSE(IsOgrInfoAvailable());
}

TEST_F(ToolProbes, FindToolsInAnyFolderOfTheSearchPath) {
    test::TempDir empty;
    ScopedSearchPath path(empty.str() + "::/nonexistent:" + std::getenv("PATH"));
    EXPECT_TRUE(IsGdalInfoAvailable());
    EXPECT_TRUE(IsOgrInfoAvailable());
}

}  // namespace
}  // namespace tamsel::gis
