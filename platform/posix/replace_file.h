// How ReplaceFileContents (ports/files.h) names its temporary files on POSIX.
#pragma once

#include <string>

namespace tamsel::posix {

// The start of the name of every temporary file written for the final file name finalName
// (without folder): a dot, eight hexadecimal digits and a dot; six random characters follow.
std::string TemporaryNamePrefix(const std::string& finalName);

}  // namespace tamsel::posix
