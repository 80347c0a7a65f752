// UTF-8 inside, UTF-16 at every W function: the two conversions the Windows layers share.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::win32 {

// A broken UTF-8 sequence becomes U+FFFD, as does a lone surrogate the other way.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view text);

}  // namespace tamsel::win32
