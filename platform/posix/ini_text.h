// The reading of a private-profile file's bytes, apart from opening the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::posix {

// The value of key in section as ReadPrivateProfileString finds it in a file of these bytes,
// or nullopt when the file has no such setting.
std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key);

}  // namespace tamsel::posix
