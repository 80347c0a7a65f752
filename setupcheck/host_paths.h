// Host paths as texts (C:\a\b, \\server\share\a, or a POSIX path): their folders and parents,
// worked out without touching the file system.
#pragma once

#include <string>

namespace tamsel::setupcheck {

bool EndsWithSeparator(const std::string& path);
// The path with a trailing "\" added unless it ends in "\" or "/" already; "" stays "".
std::string WithSeparator(const std::string& path);
// The folder that holds path, with its trailing separator: C:\a\b and C:\a\b\ give C:\a\;
// "" for a root (C:\, /) or a bare name.
std::string ParentFolder(const std::string& path);
// The file name of a path: the part after the last separator.
std::string FileNameOf(const std::string& path);

}  // namespace tamsel::setupcheck
