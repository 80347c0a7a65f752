// Values that SQL text mishandles, for the tests that show each value reaches the database as
// itself: comments, keys, names and paths with a backslash at a line end (on SQL Server a
// backslash before LF or CR LF inside a literal is a line continuation and vanishes), quotes,
// NUL, characters beyond the ANSI code page, and texts beyond 8,000 bytes (where "+" of
// strings that are not varchar(max) cuts).
#pragma once

#include <string>
#include <vector>

namespace tamsel::test {

struct AwkwardValue {
    const char* what;
    std::string value;
};

inline std::vector<AwkwardValue> AwkwardValues() {
    std::string longComment(20000, 'x');
    longComment.replace(9000, 4, std::string("\\\r\n\0", 4));  // a backslash at a line end, then a NUL
    longComment.replace(12000, 2, "\\\n");
    std::string longUnicode;
    for (int i = 0; i < 5000; ++i)
        longUnicode += "Ω";  // 10,000 bytes in UTF-8 and UTF-16 alike
    // Two halves that each fit 8,000 bytes, the whole does not.
    std::string halves = std::string(5000, 'x') + "\\\r\n" + std::string(5000, 'y');
    std::string unicodeHalves = longUnicode.substr(0, 6000) + std::string(1, '\0') + longUnicode.substr(0, 6000);
    return {
        {"a key", "TAMSEL0000000001"},
        {"an empty text", ""},
        {"a path ending in a backslash", "C:\\Fotos\\"},
        {"a comment with a path before its line break", "Fotos unter C:\\Fotos\\\r\nAufnahme-Nr.: 17"},
        {"a backslash before LF alone", "a\\\nb"},
        {"an RTF line ending in a backslash", "{\\rtf1\\ansi C:\\\\\r\n\\par }"},
        {"two backslashes before a line break", "x\\\\\r\ny"},
        {"a backslash before CR alone", "x\\\ry"},
        {"quotes", "O'Neil's ''Wiese'' '"},
        {"a NUL", std::string("abc\0def", 7)},
        {"a NUL at either end", std::string("\0mid\0", 5)},
        {"a name beyond the ANSI code page", "Größe 𝄞 Ω € Łódź"},
        {"a question mark, the marker", "?"},
        {"20,000 characters with a backslash at a line end and a NUL in the middle", longComment},
        {"5,000 characters beyond Latin-1", longUnicode},
        {"10,000 characters with a backslash at a line end in the middle", halves},
        {"6,000 characters beyond Latin-1 with a NUL in the middle", unicodeHalves},
    };
}

}  // namespace tamsel::test
