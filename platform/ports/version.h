// A file's version resource.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tamsel::port {

// The file version's four 16-bit parts, most significant first, from the fixed file
// information of the file's version resource; nullopt when there is none or it cannot be read.
std::optional<std::array<std::uint16_t, 4>> ReadFileVersion(const std::string& path);

}  // namespace tamsel::port
