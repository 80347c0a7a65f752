// How Windows' private-profile reader takes the bytes of Tamsel.ini. It knows two encodings:
// UTF-16 little-endian marked with FF FE, read as written, and everything else, read in the
// ANSI code page. A UTF-8 file is therefore read wrongly wherever it holds characters beyond
// ASCII, and a UTF-8 byte-order mark becomes three characters of the first line, which hides a
// section that begins there. (Wine's reader knows UTF-8 and its mark; Windows does not.)
#pragma once

#include <string>
#include <string_view>

namespace tamsel::setupcheck {

struct SettingsEncoding {
    enum class Kind {
        Ansi,             // no mark and no UTF-8 beyond ASCII: read as it stands
        Utf16,            // UTF-16 with the mark FF FE: read as it stands
        Utf16Unreadable,  // UTF-16 big-endian, or UTF-16 without a mark: read as ANSI, nothing found
        Utf8,             // UTF-8, with or without its mark
    };
    Kind kind = Kind::Ansi;
    bool byteOrderMark = false;    // Utf8 only: the file starts with EF BB BF
    std::string firstLineAsRead;   // with the mark: the first line as Windows reads it, UTF-8
    std::string hiddenSection;     // with the mark: the add-in's section that begins on the first line
    std::string changedLine;       // the first setting line Windows reads otherwise, as written (UTF-8)
    std::string changedLineAsRead; // that line as Windows reads it
};

// bytes: the whole file. Comment lines (";" first) do not count: nobody reads them.
SettingsEncoding ExamineSettingsEncoding(std::string_view bytes);

}  // namespace tamsel::setupcheck
