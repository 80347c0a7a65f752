// Product versions as this product numbers them: four fields, all of which count. Windows
// Installer compares only the first three when it looks for related products, so 2.0.1.8
// would pass for 2.0.1.7; the setup actions compare all four themselves.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tamsel::installer {

using ProductVersion = std::array<unsigned, 4>;

// "2.0.1.7" (missing fields count as 0); nothing for text that is not a version.
std::optional<ProductVersion> ParseProductVersion(std::wstring_view text);

}  // namespace tamsel::installer
