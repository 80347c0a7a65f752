// Text encodings: UTF-8 inside the core, UTF-16 at COM boundaries, the ANSI code page
// (Windows-1252) in files and tool output.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::port {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Bytes in the ANSI code page to UTF-8.
std::string AnsiToUtf8(std::string_view bytes);
// UTF-8 to the ANSI code page; a character the code page lacks becomes its replacement "?".
std::string Utf8ToAnsi(std::string_view text);

}  // namespace tamsel::port
