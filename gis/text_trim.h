// Trimming as the tools' output needs it.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::gis {

// Without leading and trailing blanks and control characters (every byte up to the blank).
std::string Trim(std::string_view text);

}  // namespace tamsel::gis
