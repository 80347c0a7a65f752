// The demo home: settings file, registry, drives, host database and GIS data, made once.
#pragma once

#include <filesystem>
#include <ostream>

namespace tamsel::host {

// Makes the parts of the home that are missing; leaves what is there.
void MakeDemoHome(const std::filesystem::path& home, const std::filesystem::path& programFolder, std::ostream& out);

}  // namespace tamsel::host
