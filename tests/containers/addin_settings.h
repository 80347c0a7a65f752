// The add-in's settings file "ADDINS\Tamsel.ini" beside the host program (for these tests the
// test program) with a given text while the object lives; whatever was there before comes
// back afterwards. Other suites of the build leave their own settings in the same place.
#pragma once

#include "tests/module/module_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace tamsel::test {

// No raster, no area shapefiles, the grid system QQQ.
inline constexpr const char* kPlainSettings = "[GridSystem]\r\nPreferred=QQQ\r\n";
// A raster and the first area shapefile named: the altitude and area buttons come on.
inline constexpr const char* kGisSettings =
    "[GridSystem]\r\nPreferred=QQQ\r\n[Elevation]\r\nGeotiffPath=C:\\GIS\\dem.tif\r\n"
    "[AdminArea]\r\nAdminAreaShapePath0=C:\\GIS\\gemeinden.shp\r\n";

class AddinSettings {
public:
    explicit AddinSettings(const std::string& text) : path_(std::filesystem::path(ProgramFolder()) / L"ADDINS") {
        std::filesystem::create_directories(path_);
        path_ /= L"Tamsel.ini";
        if (std::ifstream old(path_, std::ios::binary); old)
            previous_.emplace(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>());
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    }
    ~AddinSettings() {
        std::error_code ignored;
        if (previous_)
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << *previous_;
        else
            std::filesystem::remove(path_, ignored);
    }
    AddinSettings(const AddinSettings&) = delete;
    AddinSettings& operator=(const AddinSettings&) = delete;

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

}  // namespace tamsel::test
