// The shell's "open" verb: opens a file with the program the user's system associates with it.
#pragma once

#include <string>

namespace tamsel::port {

// Returns false when the shell reports failure (on Windows a result of 32 or less).
bool ShellOpenFile(const std::string& path);

}  // namespace tamsel::port
