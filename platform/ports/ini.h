// The private-profile (INI) reader.
#pragma once

#include <string>

namespace tamsel::port {

// The value of key in section of the INI file, or defaultValue when the file, section or key
// is missing. Names match without regard to case; blanks around the value and one pair of
// enclosing quotes are removed; at most 2047 characters are returned.
std::string ReadPrivateProfileString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, const std::string& filePath);

}  // namespace tamsel::port
