// The INI reader: a table of file texts and the value each lookup gives.
#include "platform/ports/ini.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

// The file is a std::string so that a case can hold NUL bytes, as the UTF-16 case does. The
// defaultValue is what the lookup gives when no key matches.
struct IniCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
};

// Sections and keys match without regard to case, and only the first match counts. In "first of
// two equal sections" the later [a] is never searched, so the lookup gives the default even though
// [a] holds Key. An empty value still counts as found. An invalid byte decodes to U+FFFD. The
// UTF-16 text is built with an explicit length of 26, which is 2 bytes of byte-order mark plus 12
// two-byte characters, because it contains NUL bytes.
const IniCase kCases[] = {
    {"plain value", "[GridSystem]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QYX"},
    {"missing key", "[GridSystem]\r\nOther=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"missing section", "[Elevation]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"empty file", "", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"section name in other case", "[gridsystem]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "", "QYX"},
    {"key name in other case", "[GridSystem]\r\nPREFERRED=QYX\r\n", "GridSystem", "preferred", "", "QYX"},
    {"umlauts in names match in either case", "[Gebiet]\r\nMÄRKER=1\r\n", "GEBIET", "märker", "", "1"},
    {"blanks around key and value", "[A]\r\n  Key \t=   some value \t\r\n", "A", "Key", "", "some value"},
    {"blanks around the section name", "  [ A ]  \r\nKey=v\r\n", "A", "Key", "", "v"},
    {"double quotes", "[GridSystem]\r\nPreferred = \"QYX\"\r\n", "GridSystem", "Preferred", "QQQ", "QYX"},
    {"single quotes", "[A]\r\nKey='quoted'\r\n", "A", "Key", "", "quoted"},
    {"only one pair of quotes", "[A]\r\nKey=\"\"twice\"\"\r\n", "A", "Key", "", "\"twice\""},
    {"quotes that do not pair stay", "[A]\r\nKey=\"half'\r\n", "A", "Key", "", "\"half'"},
    {"a lone quote stays", "[A]\r\nKey=\"\r\n", "A", "Key", "", "\""},
    {"blanks inside quotes stay", "[A]\r\nKey=\" padded \"\r\n", "A", "Key", "", " padded "},
    {"empty value is not the default", "[GridSystem]\r\nPreferred=\r\n", "GridSystem", "Preferred", "QQQ", ""},
    {"value with an equals sign", "[A]\r\nKey=a=b\r\n", "A", "Key", "", "a=b"},
    {"semicolon inside a value stays", "[A]\r\nKey=x ; not a comment\r\n", "A", "Key", "", "x ; not a comment"},
    {"comment line", "[A]\r\n;Key=commented\r\nKey=real\r\n", "A", "Key", "", "real"},
    {"commented key only", "[A]\r\n; Key=commented\r\n", "A", "Key", "d", "d"},
    {"line without equals sign is ignored", "[A]\r\nKey\r\nKey=v\r\n", "A", "Key", "", "v"},
    {"line with empty key is ignored", "[A]\r\n=v\r\n", "A", "", "d", "d"},
    {"key before any section belongs to none", "Key=v\r\n[A]\r\n", "A", "Key", "d", "d"},
    {"unclosed section header is ignored", "[A]\r\n[B\r\nKey=v\r\n", "A", "Key", "", "v"},
    {"keys of the next section are not ours", "[A]\r\nX=1\r\n[B]\r\nKey=v\r\n", "A", "Key", "d", "d"},
    {"first of two equal keys", "[A]\r\nKey=first\r\nKey=second\r\n", "A", "Key", "", "first"},
    {"first of two equal sections", "[A]\r\nX=1\r\n[B]\r\n[a]\r\nKey=v\r\n", "A", "Key", "d", "d"},
    {"LF line ends", "[A]\nKey=v\nOther=w\n", "A", "Other", "", "w"},
    {"CR line ends", "[A]\rKey=v\rOther=w\r", "A", "Other", "", "w"},
    {"no line end at the end", "[A]\r\nKey=last", "A", "Key", "", "last"},
    {"path value with backslashes", "[Elevation]\r\nGeotiffPath=C:\\GIS\\dgm 25.tif\r\n", "Elevation", "GeotiffPath",
     "", "C:\\GIS\\dgm 25.tif"},
    {"numbered shape keys", "[AdminArea]\r\nAdminAreaShapePath1=a\r\nAdminAreaShapePath10=b\r\n", "AdminArea",
     "AdminAreaShapePath1", "", "a"},
    {"trailing blanks of the default go", "", "A", "Key", "QQQ  ", "QQQ"},
    {"UTF-8 text", "[A]\r\nKey=Gemeindegrenzen Süd €\r\n", "A", "Key", "", "Gemeindegrenzen Süd €"},
    {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[A]\r\nKey=Straße\r\n", "A", "Key", "", "Straße"},
    {"a broken byte after the UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\r\nKey=Gew\xC3\xA4\xFFsser\r\n", "A", "Key", "",
     "Gewä\uFFFDsser"},
    {"Windows-1252 text", "[A]\r\nKey=Gemeindegrenzen S\xFC" "d \x80 Stra\xDF" "e\r\n", "A", "Key", "",
     "Gemeindegrenzen Süd € Straße"},
    {"Windows-1252 section name", "[Geb\xE4ude]\r\nKey=v\r\n", "GEBÄUDE", "Key", "", "v"},
    {"UTF-16 with byte-order mark",
     std::string("\xFF\xFE[\0A\0]\0\r\0\n\0K\0e\0y\0=\0\xFC\0\r\0\n\0", 26), "A", "Key", "", "ü"},
};

TEST(IniReader, TableOfLinesAndValues) {
    ScopedHome home;
    for (const IniCase& c : kCases) {
        // Each case writes its whole text before its own lookup, and the lookup reads
        // ADDINS/Tamsel.ini under the scoped home.
        home.WriteSettings(c.file);
        EXPECT_EQ(port::ReadPrivateProfileString(c.section, c.key, c.defaultValue,
                                                 (home.path() / "ADDINS" / "Tamsel.ini").string()),
                  c.expected)
            << c.what;
    }
}

// A missing file, a missing folder on the way and a path that names a folder all give the default
// without throwing.
TEST(IniReader, AMissingFileOrFolderGivesTheDefault) {
    TempDir dir;
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "QQQ", (dir.path() / "none.ini").string()), "QQQ");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "", dir.str()), "");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "QQQ", (dir.path() / "no" / "x.ini").string()), "QQQ");
}

// A drive-letter path is mapped to that drive's folder under the home. A lower-case letter and a
// mix of slash and backslash reach the same file.
TEST(IniReader, HostPathsAreMappedToTheirDrive) {
    ScopedHome home;
    WriteFile(home.Drive('c') / "Recorder 6" / "ADDINS" / "Tamsel.ini", "[A]\r\nKey=on drive c\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "", "C:\\Recorder 6\\ADDINS\\Tamsel.ini"), "on drive c");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "", "c:\\Recorder 6/ADDINS\\Tamsel.ini"), "on drive c");
}

// The limit counts characters, not bytes. For example, 2100 two-byte umlauts are cut to 2047,
// which is 4094 bytes. In the quoted case the quotes go before the cut, so the value keeps exactly
// 2047 x. The four-byte character after 2046 x would need places 2047 and 2048, so it is dropped
// whole.
TEST(IniReader, LongValuesAreCutAt2047Characters) {
    TempDir dir;
    const std::string path = (dir.path() / "long.ini").string();
    struct Case {
        const char* what;
        std::string value;
        std::string expected;
    };
    const std::string ascii2047(2047, 'x');
    std::string umlauts;
    for (int k = 0; k < 2100; ++k)
        umlauts += "ä";
    std::string umlauts2047;
    for (int k = 0; k < 2047; ++k)
        umlauts2047 += "ä";
    const Case cases[] = {
        {"exactly 2047", ascii2047, ascii2047},
        {"one more", ascii2047 + "y", ascii2047},
        {"quoted and long", "\"" + ascii2047 + "yz\"", ascii2047},
        {"two-byte characters are counted as characters", umlauts, umlauts2047},
        // a character outside the basic plane takes two of the 2047 places and is never halved
        {"no half character", std::string(2046, 'x') + "\xF0\x9F\x98\x80", std::string(2046, 'x')},
    };
    // Every case rewrites the same file before its lookup.
    for (const Case& c : cases) {
        WriteFile(path, "[A]\r\nKey=" + c.value + "\r\n");
        EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "", path), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tamsel::test
