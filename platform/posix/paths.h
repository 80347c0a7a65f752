// Host paths on POSIX: "X:\a\b" is <home>/drive_x/a/b; any other path keeps its place with
// backslashes read as separators.
#pragma once

#include <string>

namespace tamsel::posix {

std::string MapPath(const std::string& hostPath);

}  // namespace tamsel::posix
