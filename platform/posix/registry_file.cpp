/*
 * Holds a .reg file as a list of lines, each tagged as a key line, a value line or other, with its
 * key path or value name case-folded for matching. Render joins the raw lines and restores the
 * byte-order mark, so edits touch only the lines they change. A block is a key line plus the lines
 * up to the next key line, and one key may be listed in several blocks. Lookups and edits work on
 * these block indexes, and edits change lines_ in place.
 */
#include "platform/posix/registry_file.h"
#include "platform/posix/registry_lines.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tamsel::posix {
namespace {

using port::RegistryType;
using port::RegistryValue;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::array<std::string_view, 3> kRoots = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                    "HKEY_LOCAL_MACHINE"};

// The line without its line end.
std::string_view Content(std::string_view raw) {
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n'))
        raw.remove_suffix(1);
    return raw;
}

// False only for a last line that has no line end.
bool EndsLine(std::string_view raw) { return !raw.empty() && (raw.back() == '\n' || raw.back() == '\r'); }

// The key path of a "[...]" line, or nullopt when the line is no key line.
std::optional<std::string_view> KeyOfLine(std::string_view content) {
    content = TrimBlanks(content);
    if (content.size() < 2 || content.front() != '[' || content.back() != ']')
        return std::nullopt;
    return content.substr(1, content.size() - 2);
}

}  // namespace

// The root is compared case-folded, so "hkey_current_user\a" is valid. Then each name between
// backslashes must be non-empty. In "HKEY_CURRENT_USER\a\b" the first backslash is at 17, and "a"
// and "b" pass. A leading "\" leaves an empty root, which matches no known root.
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
    // The UTF-16 text is converted to UTF-8 and a UTF-8 mark is stripped, so all later parsing
    // sees UTF-8. The encoding is remembered for Render.
    if (bytes.starts_with("\xFF\xFE")) {
        file.encoding_ = Encoding::Utf16;
        text = FromUtf16Bytes(bytes.substr(2));
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        file.encoding_ = Encoding::Utf8WithMark;
        text = bytes.substr(3);
    } else {
        text = bytes;
    }

    // Physical lines with their line ends: CR LF, LF or a lone CR.
    std::vector<std::string> physical;
    // CR LF counts as one line end, and a lone CR or LF counts as one. For example, "a\r\nb\rc"
    // splits into "a\r\n", "b\r" and "c". Every byte lands in some line.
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
    // New lines end as the file's lines do.
    if (!physical.empty() && EndsLine(physical.front()))
        file.newLine_ = physical.front().substr(Content(physical.front()).size());

    for (std::size_t i = 0; i < physical.size(); ++i) {
        Line line;
        line.raw = physical[i];
        // Continued hexadecimal data are joined into one Line, so a value spanning several
        // physical lines is parsed, replaced or removed as a whole. Joining stops at the file's
        // last line.
        while (ContinuesHex(Content(line.raw)) && i + 1 < physical.size())
            line.raw += physical[++i];
        const std::string_view content = Content(line.raw);
        // Headers, blank lines, comments and lines that are neither keys nor values stay
        // Kind::Other with no folded text.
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

// For UTF-8 files, with or without a mark, an unchanged file renders to exactly the bytes it was
// parsed from.
std::string RegistryFile::Render() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.raw;
    switch (encoding_) {
    case Encoding::Utf16:
        return "\xFF\xFE" + ToUtf16Bytes(text);
    case Encoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text;
    case Encoding::Utf8:
        break;
    }
    return text;
}

// Key lines with an empty folded path, meaning malformed keys, never match. Indexes come in file
// order, one for each listing of the key.
std::vector<std::size_t> RegistryFile::BlocksOf(const std::u16string& foldedKey) const {
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Key && !lines_[i].folded.empty() && lines_[i].folded == foldedKey)
            blocks.push_back(i);
    }
    return blocks;
}

// Returns the index of the next key line, or the line count, so [keyLine + 1, end) holds the
// block's values and blank lines.
std::size_t RegistryFile::BlockEnd(std::size_t keyLine) const {
    std::size_t end = keyLine + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Key)
        ++end;
    return end;
}

bool RegistryFile::HasSubKeys(const std::u16string& foldedKey) const {
    // The backslash keeps "...\Foobar" from counting as a sub-key of "...\Foo".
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
    // A key exists when it is listed, or when a listed key lies below it.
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

// Adds lines only to an empty file. The header and a blank line equal kNewFile when newLine_ is CR
// LF.
void RegistryFile::EnsureHeader() {
    if (!lines_.empty())
        return;
    lines_.push_back({std::string(kHeader) + newLine_, Kind::Other, {}, {}});
    lines_.push_back({newLine_, Kind::Other, {}, {}});
}

void RegistryFile::InsertLine(std::size_t at, Line line) {
    // The line before must end, or the new one would join it. The last line of a file can
    // still hold hexadecimal data ending in the continuation mark "\", which would take the
    // new line as its next part; the marks go, the data stay the same.
    if (at > 0) {
        std::string& before = lines_[at - 1].raw;
        if (ContinuesHex(Content(before))) {
            std::string_view content = Content(before);
            const std::string lineEnd = before.substr(content.size());
            while (ContinuesHex(content)) {
                while (content.back() == ' ' || content.back() == '\t')
                    content.remove_suffix(1);
                content.remove_suffix(1);  // the "\"
            }
            before = std::string(content) + lineEnd;
        }
        if (!EndsLine(before))
            before += newLine_;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// InsertLine makes sure the old last line ends first. An empty file becomes the header, a blank
// line, "[key]" and a blank line.
void RegistryFile::AppendKey(std::string_view key) {
    EnsureHeader();
    InsertLine(lines_.size(), {"[" + std::string(key) + "]" + newLine_, Kind::Key, Fold(key), {}});
    lines_.push_back({newLine_, Kind::Other, {}, {}});
}

// Does nothing for a key that exists only through its sub-keys, or for a root alone.
void RegistryFile::CreateKey(std::string_view key) {
    if (!IsValidKey(key))
        throw std::runtime_error("Ungültiger Registrierungsschlüssel: " + std::string(key));
    if (!KeyExists(key))
        AppendKey(key);
}

void RegistryFile::SetString(std::string_view key, std::string_view name, std::string_view data) {
    // A root alone is rejected, since values are written only below a root.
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
    // After appending, the blocks are read again to get the new key line's index.
    if (blocks.empty()) {
        AppendKey(key);
        blocks = BlocksOf(foldedKey);
    }
    // After the last value of the key's last block, ahead of its blank lines.
    const std::size_t block = blocks.back();
    // In a block with no values, at stays just after the key line. The new value then goes before
    // the block's blank line.
    std::size_t at = block + 1;
    const std::size_t end = BlockEnd(block);
    for (std::size_t i = block + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Value)
            at = i + 1;
    }
    InsertLine(at, {rendered + newLine_, Kind::Value, foldedName, value});
}

void RegistryFile::DeleteKey(std::string_view key) {
    if (!IsValidKey(key) || key.find('\\') == std::string_view::npos)
        throw std::runtime_error("Ungültiger Registrierungsschlüssel: " + std::string(key));
    const std::u16string folded = Fold(key);
    // The sub-key check comes first, so nothing is removed when it throws. A key that exists only
    // through its sub-keys cannot get this far.
    if (HasSubKeys(folded))
        throw std::runtime_error("Der Registrierungsschlüssel hat Unterschlüssel: " + std::string(key));
    const std::vector<std::size_t> blocks = BlocksOf(folded);
    if (blocks.empty())
        throw std::runtime_error("Registrierungsschlüssel nicht gefunden: " + std::string(key));
    // Blocks are erased from the last one back, so the indexes of earlier blocks stay valid.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        const std::size_t end = BlockEnd(*block);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*block),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace tamsel::posix
