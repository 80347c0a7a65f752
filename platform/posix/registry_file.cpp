#include "platform/posix/registry_file.h"
#include "platform/ports/text.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tamsel::posix {
namespace {

using port::RegistryType;
using port::RegistryValue;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kNewLine = "\r\n";
constexpr std::array<std::string_view, 3> kRoots = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                    "HKEY_LOCAL_MACHINE"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line without its line end.
std::string_view Content(std::string_view raw) {
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n'))
        raw.remove_suffix(1);
    return raw;
}

bool EndsLine(std::string_view raw) { return !raw.empty() && (raw.back() == '\n' || raw.back() == '\r'); }

// Registry names compare as Windows compares them: ASCII letters and the Latin-1 letters
// (ä, ö, ü, ...) without regard to case.
std::u16string Fold(std::string_view utf8) {
    std::u16string units = port::Utf8ToUtf16(utf8);
    for (char16_t& unit : units) {
        if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
            unit = static_cast<char16_t>(unit - 0x20);
    }
    return units;
}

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
        if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
        i += 2;
        skip();
        if (i < text.size()) {
            if (text[i] != ',')
                return std::nullopt;
            ++i;
            skip();
        }
    }
    return bytes;
}

std::string FromUtf16Bytes(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto low = static_cast<unsigned char>(bytes[2 * k]);
        const auto high = static_cast<unsigned char>(bytes[2 * k + 1]);
        units[k] = static_cast<char16_t>(low | (high << 8));
    }
    return port::Utf16ToUtf8(units);
}

std::string ToUtf16Bytes(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : port::Utf8ToUtf16(utf8)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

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

// A string as Windows hands it out: up to its first terminating zero.
std::string UpToZero(std::string text) {
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

RegistryValue ValueFromHex(unsigned type, const std::string& bytes) {
    switch (type) {
    case 1:
        return {RegistryType::String, UpToZero(FromUtf16Bytes(bytes))};
    case 2:
        return {RegistryType::ExpandString, UpToZero(FromUtf16Bytes(bytes))};
    case 3:
        return {RegistryType::Binary, HexText(bytes)};
    case 4:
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

struct ParsedValue {
    std::string name;
    RegistryValue value;
};

// The value data after "=": a quoted string, dword:, hex: or hex(n):.
std::optional<RegistryValue> ParseData(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
        std::size_t end = 0;
        auto text = ParseQuoted(data, end);
        if (!text || !TrimBlanks(data.substr(end)).empty())
            return std::nullopt;
        return RegistryValue{RegistryType::String, std::move(*text)};
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = TrimBlanks(data.substr(6));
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
    unsigned type = 3;
    if (pos < data.size() && data[pos] == '(') {
        const std::size_t close = data.find(')', pos);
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

std::string Escape(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            result.push_back('\\');
        result.push_back(c);
    }
    return result;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsValidUtf8(std::string_view text) { return port::Utf16ToUtf8(port::Utf8ToUtf16(text)) == text; }

std::string RenderStringValue(std::string_view name, std::string_view data) {
    std::string line = name.empty() ? "@=" : "\"" + Escape(name) + "\"=";
    // A line break inside the data would end the line and let the rest be read as keys and
    // values of their own; such data, and bytes that are not UTF-8, go in hexadecimal form.
    if (HasLineBreak(data) || data.find('\0') != std::string_view::npos || !IsValidUtf8(data)) {
        std::string bytes = ToUtf16Bytes(data);
        bytes.append(2, '\0');
        return line + "hex(1):" + HexText(bytes);
    }
    return line + "\"" + Escape(data) + "\"";
}

// The key path of a "[...]" line, or nullopt when the line is no key line.
std::optional<std::string_view> KeyOfLine(std::string_view content) {
    content = TrimBlanks(content);
    if (content.size() < 2 || content.front() != '[' || content.back() != ']')
        return std::nullopt;
    return content.substr(1, content.size() - 2);
}

}  // namespace

bool RegistryFile::IsValidKey(std::string_view key) {
    if (HasLineBreak(key) || key.find('\0') != std::string_view::npos)
        return false;
    const std::size_t first = key.find('\\');
    const std::string_view root = key.substr(0, first);
    bool known = false;
    for (const auto name : kRoots)
        known = known || Fold(root) == Fold(name);
    if (!known)
        return false;
    if (first == std::string_view::npos)
        return true;
    std::size_t start = first + 1;
    while (true) {
        const std::size_t next = key.find('\\', start);
        const std::size_t end = next == std::string_view::npos ? key.size() : next;
        if (end == start)
            return false;  // an empty name, as in "a\\b" or a trailing "\"
        if (next == std::string_view::npos)
            return true;
        start = next + 1;
    }
}

RegistryFile RegistryFile::Parse(std::string_view bytes) {
    RegistryFile file;
    std::string text;
    if (bytes.starts_with("\xFF\xFE")) {
        text = FromUtf16Bytes(bytes.substr(2));
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        file.byteOrderMark_ = true;
        text = bytes.substr(3);
    } else {
        text = bytes;
    }

    // Physical lines with their line ends: CR LF, LF or a lone CR.
    std::vector<std::string> physical;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            end += 2;
        } else {
            end += 1;
        }
        physical.push_back(text.substr(start, end - start));
        start = end;
    }

    for (std::size_t i = 0; i < physical.size(); ++i) {
        Line line;
        line.raw = physical[i];
        while (ContinuesHex(Content(line.raw)) && i + 1 < physical.size())
            line.raw += physical[++i];
        const std::string_view content = Content(line.raw);
        if (const auto key = KeyOfLine(content)) {
            line.kind = Kind::Key;
            // A malformed key line still starts a block: its values belong to no key.
            if (IsValidKey(*key))
                line.folded = Fold(*key);
        } else if (auto value = ParseValueLine(content)) {
            line.kind = Kind::Value;
            line.folded = Fold(value->name);
            line.value = std::move(value->value);
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

std::string RegistryFile::Render() const {
    std::string bytes = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
    for (const Line& line : lines_)
        bytes += line.raw;
    return bytes;
}

std::vector<std::size_t> RegistryFile::BlocksOf(const std::u16string& foldedKey) const {
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Key && !lines_[i].folded.empty() && lines_[i].folded == foldedKey)
            blocks.push_back(i);
    }
    return blocks;
}

std::size_t RegistryFile::BlockEnd(std::size_t keyLine) const {
    std::size_t end = keyLine + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Key)
        ++end;
    return end;
}

bool RegistryFile::HasSubKeys(const std::u16string& foldedKey) const {
    const std::u16string prefix = foldedKey + u'\\';
    for (const Line& line : lines_) {
        if (line.kind == Kind::Key && line.folded.starts_with(prefix))
            return true;
    }
    return false;
}

bool RegistryFile::KeyExists(std::string_view key) const {
    if (!IsValidKey(key))
        return false;
    if (key.find('\\') == std::string_view::npos)
        return true;  // the roots always exist
    const std::u16string folded = Fold(key);
    return !BlocksOf(folded).empty() || HasSubKeys(folded);
}

std::optional<port::RegistryValue> RegistryFile::Value(std::string_view key, std::string_view name) const {
    if (!IsValidKey(key))
        return std::nullopt;
    const std::u16string foldedName = Fold(name);
    std::optional<port::RegistryValue> found;
    // As on import, a value given twice has the later data.
    for (const std::size_t block : BlocksOf(Fold(key))) {
        const std::size_t end = BlockEnd(block);
        for (std::size_t i = block + 1; i < end; ++i) {
            if (lines_[i].kind == Kind::Value && lines_[i].folded == foldedName)
                found = lines_[i].value;
        }
    }
    return found;
}

void RegistryFile::EnsureHeader() {
    if (!lines_.empty())
        return;
    lines_.push_back({std::string(kHeader) + std::string(kNewLine), Kind::Other, {}, {}});
    lines_.push_back({std::string(kNewLine), Kind::Other, {}, {}});
}

void RegistryFile::InsertLine(std::size_t at, Line line) {
    // The line before must end, or the new one would join it.
    if (at > 0 && !EndsLine(lines_[at - 1].raw))
        lines_[at - 1].raw += kNewLine;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void RegistryFile::AppendKey(std::string_view key) {
    EnsureHeader();
    InsertLine(lines_.size(), {"[" + std::string(key) + "]" + std::string(kNewLine), Kind::Key, Fold(key), {}});
    lines_.push_back({std::string(kNewLine), Kind::Other, {}, {}});
}

void RegistryFile::CreateKey(std::string_view key) {
    if (!IsValidKey(key))
        throw std::runtime_error("Ungültiger Registrierungsschlüssel: " + std::string(key));
    if (!KeyExists(key))
        AppendKey(key);
}

void RegistryFile::SetString(std::string_view key, std::string_view name, std::string_view data) {
    if (!IsValidKey(key) || key.find('\\') == std::string_view::npos)
        throw std::runtime_error("Ungültiger Registrierungsschlüssel: " + std::string(key));
    if (HasLineBreak(name) || name.find('\0') != std::string_view::npos)
        throw std::runtime_error("Ungültiger Wertname im Schlüssel " + std::string(key));
    const std::u16string foldedKey = Fold(key);
    const std::u16string foldedName = Fold(name);
    const std::string rendered = RenderStringValue(name, data);
    const RegistryValue value{RegistryType::String, UpToZero(std::string(data))};

    std::vector<std::size_t> blocks = BlocksOf(foldedKey);
    // The value in force is the last one given: replace it where it stands, keeping its line end.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        for (std::size_t i = BlockEnd(*block); i-- > *block + 1;) {
            if (lines_[i].kind == Kind::Value && lines_[i].folded == foldedName) {
                const std::string_view raw = lines_[i].raw;
                const std::string_view lineEnd = raw.substr(Content(raw).size());
                lines_[i] = {rendered + std::string(lineEnd), Kind::Value, foldedName, value};
                return;
            }
        }
    }
    if (blocks.empty()) {
        AppendKey(key);
        blocks = BlocksOf(foldedKey);
    }
    // After the last value of the key's last block, ahead of its blank lines.
    const std::size_t block = blocks.back();
    std::size_t at = block + 1;
    const std::size_t end = BlockEnd(block);
    for (std::size_t i = block + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Value)
            at = i + 1;
    }
    InsertLine(at, {rendered + std::string(kNewLine), Kind::Value, foldedName, value});
}

void RegistryFile::DeleteKey(std::string_view key) {
    if (!IsValidKey(key) || key.find('\\') == std::string_view::npos)
        throw std::runtime_error("Ungültiger Registrierungsschlüssel: " + std::string(key));
    const std::u16string folded = Fold(key);
    if (HasSubKeys(folded))
        throw std::runtime_error("Der Registrierungsschlüssel hat Unterschlüssel: " + std::string(key));
    const std::vector<std::size_t> blocks = BlocksOf(folded);
    if (blocks.empty())
        throw std::runtime_error("Registrierungsschlüssel nicht gefunden: " + std::string(key));
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        const std::size_t end = BlockEnd(*block);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*block),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace tamsel::posix
