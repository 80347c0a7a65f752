// The registry kept as a text file in the format of the Windows Registry Editor, version 5.00:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Dorset Software\Recorder 6]
//   "Addin Path"="C:\\Program Files\\Recorder 6\\Addins"
//   @="the key's default value"
//   "Count"=dword:00000001
//   "Path"=hex(2):25,00,...   (expandable string, UTF-16LE; also hex(1), hex(7), hex:)
//
// The file keeps every line as it was, and its encoding (UTF-16LE with its byte-order mark as
// regedit exports it, or UTF-8 with or without one), so writing changes only what was written;
// new lines end as the file's first line ends (CR LF in a new file): a value is
// replaced on its own line, a new value goes after the key's last value, a new key is appended
// at the end as its key line, its values and one blank line. Deleting a key removes its key
// line and everything up to the next key line, so a key that was created and deleted again
// leaves the file as it was. Parents of a key listed in the file exist without being listed,
// as regedit creates them on import. Malformed lines are kept but have no meaning.
#pragma once

#include "platform/ports/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::posix {

class RegistryFile {
public:
    // Reads UTF-16LE with its byte-order mark, or UTF-8 with or without one. Never fails:
    // what cannot be understood is kept as a line without meaning.
    static RegistryFile Parse(std::string_view bytes);
    // The file in the encoding it was read in, with the byte-order mark it had.
    std::string Render() const;
    // What a new file holds before its first key is added: the header and a blank line.
    static constexpr std::string_view kNewFile = "Windows Registry Editor Version 5.00\r\n\r\n";

    // Keys are full paths starting with the root's name, "HKEY_CURRENT_USER\Software\x";
    // names of keys and values match without regard to case.
    bool KeyExists(std::string_view key) const;
    std::optional<port::RegistryValue> Value(std::string_view key, std::string_view name) const;

    // Each throws std::runtime_error when it cannot do what it is asked.
    void CreateKey(std::string_view key);
    void SetString(std::string_view key, std::string_view name, std::string_view data);
    // Only a key that is listed and has no sub-keys can be deleted.
    void DeleteKey(std::string_view key);

    // A key path that the file can hold: a known root, then names that are neither empty nor
    // hold a line break. The root alone is a valid key.
    static bool IsValidKey(std::string_view key);

private:
    enum class Kind { Other, Key, Value };
    struct Line {
        std::string raw;  // as in the file, with its line end (and continuation lines)
        Kind kind = Kind::Other;
        std::u16string folded;  // Key: the path; Value: the name; both folded for comparing
        port::RegistryValue value;
    };

    std::vector<std::size_t> BlocksOf(const std::u16string& foldedKey) const;
    std::size_t BlockEnd(std::size_t keyLine) const;
    bool HasSubKeys(const std::u16string& foldedKey) const;
    void EnsureHeader();
    void AppendKey(std::string_view key);
    void InsertLine(std::size_t at, Line line);

    enum class Encoding { Utf8, Utf8WithMark, Utf16 };
    Encoding encoding_ = Encoding::Utf8;
    std::string newLine_ = "\r\n";
    std::vector<Line> lines_;
};

}  // namespace tamsel::posix
