// The private-profile reader with the Windows rules.
//
// File bytes: a UTF-16LE file with its byte-order mark is read as UTF-16 (Windows writes
// such files); a UTF-8 byte-order mark, or bytes that are valid UTF-8 throughout, are read
// as UTF-8; anything else is read in the ANSI code page (Windows-1252), as Windows reads a
// file without a mark. Pure ASCII is the same in all three, and a German Windows-1252 text
// is practically never valid UTF-8, so the guess is safe for the files we meet.
//
// Lines end in CR LF, LF or CR. "[name]" starts a section (the last "]" closes the name);
// "key=value" inside a section is a setting, split at the first "="; a line starting with
// ";" is a comment; any other line is ignored. When a section or key appears twice, the
// first one counts, as on Windows.
#include "platform/ports/ini.h"
#include "platform/ports/text.h"
#include "platform/posix/ini_text.h"
#include "platform/posix/paths.h"

#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace tamsel::port {
namespace {

// The longest value a caller receives: a buffer of 2048 characters less the terminator.
constexpr std::size_t kMaxValueLength = 2047;

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // overlong forms, surrogates and values beyond Unicode are not UTF-8
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string DecodeFile(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (std::size_t k = 0; k < units.size(); ++k) {
            const auto low = static_cast<unsigned char>(bytes[2 + 2 * k]);
            const auto high = static_cast<unsigned char>(bytes[3 + 2 * k]);
            units[k] = static_cast<char16_t>(low | (high << 8));
        }
        return Utf16ToUtf8(units);
    }
    // Marked as UTF-8: a broken sequence becomes the replacement character, as Windows reads it.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Utf16ToUtf8(Utf8ToUtf16(bytes.substr(3)));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return AnsiToUtf8(bytes);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names compare as Windows compares them: ASCII letters and the Latin-1 letters (ä, ö, ü, ...)
// without regard to case. Other characters must match exactly.
std::u32string FoldCase(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    std::u32string folded;
    folded.reserve(units.size());
    for (const char16_t unit : units) {
        char32_t c = unit;
        if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c -= 0x20;
        folded.push_back(c);
    }
    return folded;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() == b.size() && a == b)
        return true;
    return FoldCase(a) == FoldCase(b);
}

// At most kMaxValueLength UTF-16 units, as a Windows caller would get them; a character is
// never cut in half.
std::string CutToMaxLength(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > kMaxValueLength)
            break;
        units += width;
        i = std::min(utf8.size(), i + length);
    }
    return std::string(utf8.substr(0, i));
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    enum class Place { BeforeSection, OtherSection, WantedSection, Done };
    Place place = Place::BeforeSection;
    std::size_t start = 0;
    while (start <= text.size() && place != Place::Done) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;  // no closing bracket: not a section header
            const std::string_view name = Trim(line.substr(1, close - 1));
            if (place == Place::WantedSection)
                place = Place::Done;  // only the first section of that name counts
            else
                place = SameName(name, section) ? Place::WantedSection : Place::OtherSection;
            continue;
        }
        if (place != Place::WantedSection)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = TrimEnd(line.substr(0, equals));
        if (name.empty() || !SameName(name, key))
            continue;
        return CutToMaxLength(StripQuotes(Trim(line.substr(equals + 1))));
    }
    return std::nullopt;
}

}  // namespace
}  // namespace tamsel::port

namespace tamsel::posix {

std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key) {
    return port::FindValue(port::DecodeFile(fileBytes), section, key);
}

}  // namespace tamsel::posix

namespace tamsel::port {

std::string ReadPrivateProfileString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, const std::string& filePath) {
    // Windows removes trailing blanks from the default, too.
    const std::string fallback = CutToMaxLength(TrimEnd(defaultValue));
    if (key.empty() || section.empty())
        return fallback;
    const std::optional<std::string> bytes = ReadWholeFile(posix::MapPath(filePath));
    if (!bytes)
        return fallback;
    return posix::FindProfileValue(*bytes, section, key).value_or(fallback);
}

}  // namespace tamsel::port
