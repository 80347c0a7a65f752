/*
 * Reads and writes single value lines of a registry text file. ParseValueLine trims the line and
 * takes the name, either quoted or @ for the default value. It hands the data after = to
 * ParseData, which accepts a quoted string, dword: or hex/hex(n):, and ValueFromHex turns hex
 * bytes into a typed value. ContinuesHex tells whether a hex line goes on in the next line, and
 * ParseHexBytes accepts such joined text by skipping its line breaks and backslashes.
 * RenderStringValue goes the other way: it writes strings quoted with Escape, which ParseQuoted
 * undoes, or as hex(1) bytes.
 */
#include "platform/posix/registry_lines.h"
#include "platform/ports/text.h"

#include <cstdint>

namespace tamsel::posix {
namespace {

using port::RegistryType;
using port::RegistryValue;

// Only space and tab count; CR and LF are not blanks here, so TrimBlanks leaves them in place.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only text's ASCII capitals are lowered, so prefix must already be lower case: "DWORD:" matches
// "dword:", but a prefix containing capitals never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i])
            return false;
    }
    return true;
}

// Gives the value 0..15 of one hexadecimal digit in either case and -1 for anything else; callers
// test for -1 before using the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "01,02,ff" with blanks and "\"-continued line breaks between the bytes.
std::optional<std::string> ParseHexBytes(std::string_view text) {
    std::string bytes;
    std::size_t i = 0;
    // Skips blanks, CR, LF and every backslash, so "01,\<CR><LF>  02" reads as 01,02; a backslash
    // is skipped anywhere, not only before a line break.
    auto skip = [&] {
        while (i < text.size()) {
            if (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n') {
                ++i;
            } else if (text[i] == '\\') {
                ++i;  // a continuation mark; the line break follows
            } else {
                break;
            }
        }
    };
    skip();
    while (i < text.size()) {
        // Each byte is exactly two digits: a lone digit at the end or a non-digit makes the whole
        // text invalid.
        if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
        i += 2;
        skip();
        // A comma must follow every byte but the last, and a single trailing comma is accepted
        // because the loop ends when skip reaches the end. "01, ff" gives the bytes 0x01 and 0xFF;
        // an empty text gives no bytes.
        if (i < text.size()) {
            if (text[i] != ',')
                return std::nullopt;
            ++i;
            skip();
        }
    }
    return bytes;
}

// The output is lower-case and comma-separated, without blanks or line breaks: bytes 0x01 0xAB
// become "01,ab", and no bytes give an empty string.
std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (i > 0)
            text.push_back(',');
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

// type is the n of hex(n). Types 1 and 2 are UTF-16LE text cut at its first zero, 3 stays bytes
// shown as hex text, 4 is a little-endian 32-bit number and 7 a list of strings; any other type
// keeps its bytes as hex text.
RegistryValue ValueFromHex(unsigned type, const std::string& bytes) {
    switch (type) {
    case 1:
        return {RegistryType::String, UpToZero(FromUtf16Bytes(bytes))};
    case 2:
        return {RegistryType::ExpandString, UpToZero(FromUtf16Bytes(bytes))};
    case 3:
        return {RegistryType::Binary, HexText(bytes)};
    case 4:
        // Only exactly four bytes make a number: 2a,00,00,00 gives "42". Any other length keeps
        // the bytes as hex text of type Other.
        if (bytes.size() == 4) {
            std::uint32_t number = 0;
            for (std::size_t k = 0; k < 4; ++k)
                number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
            return {RegistryType::DWord, std::to_string(number)};
        }
        return {RegistryType::Other, HexText(bytes)};
    case 7: {
        // zero-separated strings, ended by an empty one; shown one per line
        std::string all = FromUtf16Bytes(bytes);
        // Every trailing zero is dropped first, so the ending empty string does not show as blank
        // lines: "a\0b\0\0" becomes "a\nb".
        while (!all.empty() && all.back() == '\0')
            all.pop_back();
        for (char& c : all) {
            if (c == '\0')
                c = '\n';
        }
        return {RegistryType::MultiString, all};
    }
    default:
        return {RegistryType::Other, HexText(bytes)};
    }
}

// A quoted name or string starting at text[0] == '"'; the position after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos) {
    std::string result;
    for (pos = 1; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return result;
        }
        if (c == '\\' && pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"'))
            ++pos;
        result.push_back(text[pos]);
    }
    return std::nullopt;
}

// The value data after "=": a quoted string, dword:, hex: or hex(n):.
std::optional<RegistryValue> ParseData(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
        std::size_t end = 0;
        auto text = ParseQuoted(data, end);
        // Anything but blanks after the closing quote makes the data invalid.
        if (!text || !TrimBlanks(data.substr(end)).empty())
            return std::nullopt;
        return RegistryValue{RegistryType::String, std::move(*text)};
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = TrimBlanks(data.substr(6));
        // At most eight digits are allowed, so the number always fits in 32 bits: "dword:0000002a"
        // gives "42". A blank between the digits makes the data invalid.
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        std::uint32_t number = 0;
        for (const char c : digits) {
            if (HexDigit(c) < 0)
                return std::nullopt;
            number = number * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
        return RegistryValue{RegistryType::DWord, std::to_string(number)};
    }
    if (!StartsWithNoCase(data, "hex"))
        return std::nullopt;
    std::size_t pos = 3;
    // Plain hex: means type 3, binary.
    unsigned type = 3;
    if (pos < data.size() && data[pos] == '(') {
        const std::size_t close = data.find(')', pos);
        // Between one and eight hex digits must sit inside the parentheses: "hex(7):" gives type
        // 7, while "hex():" and nine digits are refused.
        if (close == std::string_view::npos || close == pos + 1 || close > pos + 9)
            return std::nullopt;
        type = 0;
        for (std::size_t k = pos + 1; k < close; ++k) {
            if (HexDigit(data[k]) < 0)
                return std::nullopt;
            type = type * 16 + static_cast<unsigned>(HexDigit(data[k]));
        }
        pos = close + 1;
    }
    if (pos >= data.size() || data[pos] != ':')
        return std::nullopt;
    const auto bytes = ParseHexBytes(data.substr(pos + 1));
    if (!bytes)
        return std::nullopt;
    return ValueFromHex(type, *bytes);
}

// Undone by ParseQuoted: each backslash and quote gets a backslash before it, so a"b becomes a\"b.
std::string Escape(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            result.push_back('\\');
        result.push_back(c);
    }
    return result;
}

// Broken UTF-8 turns into replacement characters on the way to UTF-16, so the round trip then no
// longer matches the input.
bool IsValidUtf8(std::string_view text) { return port::Utf16ToUtf8(port::Utf8ToUtf16(text)) == text; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Folds to upper case: a-z and U+00E0..U+00FE except U+00F7 move down by 0x20, so ä (U+00E4)
// becomes Ä (U+00C4).
std::u16string Fold(std::string_view utf8) {
    std::u16string units = port::Utf8ToUtf16(utf8);
    for (char16_t& unit : units) {
        if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
            unit = static_cast<char16_t>(unit - 0x20);
    }
    return units;
}

std::string FromUtf16Bytes(std::string_view bytes) {
    // Reads two bytes per unit, low byte first; an odd last byte is ignored.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto low = static_cast<unsigned char>(bytes[2 * k]);
        const auto high = static_cast<unsigned char>(bytes[2 * k + 1]);
        units[k] = static_cast<char16_t>(low | (high << 8));
    }
    return port::Utf16ToUtf8(units);
}

std::string ToUtf16Bytes(std::string_view utf8) {
    const std::u16string units = port::Utf8ToUtf16(utf8);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// A string as Windows hands it out: up to its first terminating zero.
std::string UpToZero(std::string text) {
    // A text without a zero comes back whole.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// "Pfad" = "C:\\x" gives the name Pfad and a String value C:\x, and @=dword:1 gives an empty name.
// Blanks may surround the =; any other text before the name, or a name without =, gives nothing.
std::optional<ParsedValue> ParseValueLine(std::string_view text) {
    text = TrimBlanks(text);
    ParsedValue parsed;
    std::size_t pos = 0;
    if (text.starts_with('@')) {
        pos = 1;
    } else if (text.starts_with('"')) {
        auto name = ParseQuoted(text, pos);
        if (!name)
            return std::nullopt;
        parsed.name = std::move(*name);
    } else {
        return std::nullopt;
    }
    std::string_view rest = TrimBlanks(text.substr(pos));
    if (!rest.starts_with('='))
        return std::nullopt;
    auto value = ParseData(TrimBlanks(rest.substr(1)));
    if (!value)
        return std::nullopt;
    parsed.value = std::move(*value);
    return parsed;
}

// Whether a value line goes on in the next line: hexadecimal data ending in "\".
bool ContinuesHex(std::string_view content) {
    content = TrimBlanks(content);
    // Only lines ending in a backslash continue, and only when their data is hex: "a"="b\" is a
    // finished string.
    if (!content.ends_with('\\'))
        return false;
    std::size_t pos = 0;
    if (content.starts_with('@'))
        pos = 1;
    else if (!content.starts_with('"') || !ParseQuoted(content, pos))
        return false;
    const std::string_view rest = TrimBlanks(content.substr(pos));
    return rest.starts_with('=') && StartsWithNoCase(TrimBlanks(rest.substr(1)), "hex");
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string RenderStringValue(std::string_view name, std::string_view data) {
    // An empty name writes the default value @.
    std::string line = name.empty() ? "@=" : "\"" + Escape(name) + "\"=";
    // A line break inside the data would end the line and let the rest be read as keys and
    // values of their own; such data, and bytes that are not UTF-8, go in hexadecimal form.
    if (HasLineBreak(data) || data.find('\0') != std::string_view::npos || !IsValidUtf8(data)) {
        std::string bytes = ToUtf16Bytes(data);
        // Two zero bytes end the string as a UTF-16 zero unit: "a\nb" is written
        // hex(1):61,00,0a,00,62,00,00,00.
        bytes.append(2, '\0');
        return line + "hex(1):" + HexText(bytes);
    }
    return line + "\"" + Escape(data) + "\"";
}

}  // namespace tamsel::posix
