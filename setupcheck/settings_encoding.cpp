/*
 * Sorts a settings file's bytes into the kinds Windows would make of them. A little-endian UTF-16
 * mark means UTF-16, and a big-endian mark or any zero byte means UTF-16 that cannot be read.
 * Otherwise UTF-8 is found by its byte order mark or, in valid non-ASCII text, by the first line
 * whose ANSI reading differs from its bytes. With a mark, the result also records how the first
 * line reads and which section it hides.
 */
#include "setupcheck/settings_encoding.h"

#include "platform/ports/text.h"

#include <array>
#include <cctype>

namespace tamsel::setupcheck {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The sections the add-in reads; Windows compares section names without regard to case.
constexpr std::array<std::string_view, 4> kSections = {"GridSystem", "Elevation", "Measurement", "AdminArea"};

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    return port::Utf16ToUtf8(port::Utf8ToUtf16(text)) == text;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The add-in's section that a line "[name]" opens, or "".
std::string SectionOpenedBy(std::string_view line) {
    line = Trimmed(line);
    if (line.size() < 2 || line.front() != '[')
        return "";
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return "";
    const std::string_view name = Trimmed(line.substr(1, close - 1));
    for (const std::string_view section : kSections) {
        if (SameName(name, section))
            return std::string(section);
    }
    return "";
}

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

SettingsEncoding ExamineSettingsEncoding(std::string_view bytes) {
    SettingsEncoding found;
    if (bytes.starts_with("\xFF\xFE")) {
        found.kind = SettingsEncoding::Kind::Utf16;
        return found;
    }
    if (bytes.starts_with("\xFE\xFF") || bytes.find('\0') != std::string_view::npos) {
        found.kind = SettingsEncoding::Kind::Utf16Unreadable;
        return found;
    }
    std::string_view text = bytes;
    if (text.starts_with(kUtf8Mark)) {
        found.kind = SettingsEncoding::Kind::Utf8;
        found.byteOrderMark = true;
        // firstLineAsRead keeps the mark, as an ANSI reader would show it; hiddenSection is the
        // section that line would open without the mark.
        found.firstLineAsRead = port::AnsiToUtf8(FirstLine(text));
        found.hiddenSection = SectionOpenedBy(FirstLine(text.substr(kUtf8Mark.size())));
        text.remove_prefix(kUtf8Mark.size());
    } else if (IsAscii(text) || !IsValidUtf8(text)) {
        return found;  // ANSI (a German ANSI text is practically never valid UTF-8) or plain ASCII
    }

    // Blank lines, lines starting with ; and pure ASCII lines are passed over, and a CRLF pair
    // just yields an empty line between. The first other line whose ANSI reading differs from its
    // bytes is kept.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || IsAscii(line))
            continue;
        const std::string asRead = port::AnsiToUtf8(line);
        if (asRead == line)
            continue;  // the ANSI code page is UTF-8 itself
        found.kind = SettingsEncoding::Kind::Utf8;
        found.changedLine = std::string(line);
        found.changedLineAsRead = asRead;
        break;
    }
    // With a mark but no changed line the kind stays UTF-8; with neither, it keeps its initial
    // value.
    return found;
}

}  // namespace tamsel::setupcheck
