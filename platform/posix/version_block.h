// The VS_VERSIONINFO block of a version resource.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsel::posix {

// The file version's four 16-bit parts from the block's fixed file information (the root
// block "VS_VERSION_INFO" whose value is a VS_FIXEDFILEINFO of at least 52 bytes with the
// signature 0xFEEF04BD); nullopt when the block is anything else.
std::optional<std::array<std::uint16_t, 4>> ParseVersionBlock(std::string_view block);

}  // namespace tamsel::posix
