// The text of single lines of a registry file: value lines read and written in the format
// of the Windows Registry Editor, and names folded for comparing.
#pragma once

#include "platform/ports/registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::posix {

std::string_view TrimBlanks(std::string_view text);
// Registry names compare as Windows compares them: ASCII letters and the Latin-1 letters
// (ä, ö, ü, ...) without regard to case.
std::u16string Fold(std::string_view utf8);
std::string FromUtf16Bytes(std::string_view bytes);
std::string ToUtf16Bytes(std::string_view utf8);  // UTF-16LE, without a byte-order mark
// A string as Windows hands it out: up to its first terminating zero.
std::string UpToZero(std::string text);
bool HasLineBreak(std::string_view text);

struct ParsedValue {
    std::string name;  // empty for the key's default value "@"
    port::RegistryValue value;
};
// A line "name"=data or @=data, the data a quoted string, dword:, hex: or hex(n):.
std::optional<ParsedValue> ParseValueLine(std::string_view text);
// Whether a value line goes on in the next line: hexadecimal data ending in "\".
bool ContinuesHex(std::string_view content);
// The value line of a string, without its line end.
std::string RenderStringValue(std::string_view name, std::string_view data);

}  // namespace tamsel::posix
