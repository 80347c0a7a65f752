// The INI reader against the system's private-profile functions, on files the test writes.
#include "platform/ports/ini.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

struct IniCase {
    const char* what;
    std::string file;  // bytes as written, in the ANSI code page
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
};

const IniCase kCases[] = {
    {"plain value", "[GridSystem]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QYX"},
    {"missing key", "[GridSystem]\r\nOther=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"missing section", "[Elevation]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"empty file", "", "GridSystem", "Preferred", "QQQ", "QQQ"},
    {"section name in other case", "[gridsystem]\r\nPreferred=QYX\r\n", "GridSystem", "Preferred", "", "QYX"},
    {"key name in other case", "[GridSystem]\r\nPREFERRED=QYX\r\n", "GridSystem", "preferred", "", "QYX"},
    {"blanks around key and value", "[A]\r\n  Key \t=   some value \t\r\n", "A", "Key", "", "some value"},
    {"double quotes", "[GridSystem]\r\nPreferred = \"QYX\"\r\n", "GridSystem", "Preferred", "QQQ", "QYX"},
    {"single quotes", "[A]\r\nKey='quoted'\r\n", "A", "Key", "", "quoted"},
    {"quotes that do not pair stay", "[A]\r\nKey=\"half'\r\n", "A", "Key", "", "\"half'"},
    {"blanks inside quotes stay", "[A]\r\nKey=\" padded \"\r\n", "A", "Key", "", " padded "},
    {"empty value is not the default", "[GridSystem]\r\nPreferred=\r\n", "GridSystem", "Preferred", "QQQ", ""},
    {"value with an equals sign", "[A]\r\nKey=a=b\r\n", "A", "Key", "", "a=b"},
    {"comment line", "[A]\r\n;Key=commented\r\nKey=real\r\n", "A", "Key", "", "real"},
    {"keys of the next section are not ours", "[A]\r\nX=1\r\n[B]\r\nKey=v\r\n", "A", "Key", "d", "d"},
    {"first of two equal keys", "[A]\r\nKey=first\r\nKey=second\r\n", "A", "Key", "", "first"},
    {"LF line ends", "[A]\nKey=v\nOther=w\n", "A", "Other", "", "w"},
    {"no line end at the end", "[A]\r\nKey=last", "A", "Key", "", "last"},
    {"path value with backslashes and a blank", "[Elevation]\r\nGeotiffPath=C:\\GIS\\dgm 25.tif\r\n", "Elevation",
     "GeotiffPath", "", "C:\\GIS\\dgm 25.tif"},
    {"numbered shape keys are told apart", "[AdminArea]\r\nAdminAreaShapePath10=b\r\nAdminAreaShapePath1=a\r\n",
     "AdminArea", "AdminAreaShapePath1", "", "a"},
    {"trailing blanks of the default go", "", "A", "Key", "QQQ  ", "QQQ"},
    // Wine's reader, not Windows': Wine decodes UTF-8 behind its mark. Windows knows no UTF-8 in
    // these files: it reads the mark as three ANSI characters of the first line, so that section
    // "[A]" is not found there, and "ß" as two characters. The setup check words Windows' way.
    {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[A]\r\nKey=Stra\xC3\x9F" "e\r\n", "A", "Key", "", "Straße"},
    {"UTF-16 with byte-order mark", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0K\0e\0y\0=\0\xFC\0\r\0\n\0", 26), "A", "Key",
     "", "ü"},
};

TEST(Win32IniReader, TableOfFilesAndValues) {
    TempFolder folder;
    int number = 0;
    for (const IniCase& c : kCases) {
        // A file of its own for each case: the system may keep a file it read before.
        const std::string path = folder / ("case" + std::to_string(++number) + ".ini");
        WriteFileBytes(path, c.file);
        EXPECT_EQ(port::ReadPrivateProfileString(c.section, c.key, c.defaultValue, path), c.expected) << c.what;
    }
}

// Windows-1252 bytes in the file. The ASCII letters of names match in either case; how the
// system folds other letters differs (Windows folds umlauts, Wine only ASCII), and every
// setting name we read is plain ASCII.
TEST(Win32IniReader, AnsiFileWithUmlautsInNamesAndValues) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not Windows-1252";
    TempFolder folder;
    const std::string path = folder / "ansi.ini";
    WriteFileBytes(path, "[Geb\xE4ude]\r\nM\xC4RKER=Gemeindegrenzen S\xFC" "d \x80\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("gebäude", "mÄrker", "", path), "Gemeindegrenzen Süd €");
}

TEST(Win32IniReader, ValuesAreCutAt2047Characters) {
    TempFolder folder;
    const std::string path = folder / "long.ini";
    const std::string value(3000, 'x');
    WriteFileBytes(path, "[A]\r\nLong=" + value + "\r\nExact=" + value.substr(0, 2047) + "\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Long", "", path), value.substr(0, 2047));
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Exact", "", path), value.substr(0, 2047));
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Missing", value, path), value.substr(0, 2047));
}

TEST(Win32IniReader, MissingOrUnreadableFileGivesTheDefault) {
    TempFolder folder;
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "QQQ", folder / "none.ini"), "QQQ");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "QQQ", folder / "no folder\\none.ini"), "QQQ");
    // a folder where the file should be
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "", folder.path()), "");
    // a file another program holds open without sharing
    const std::string locked = folder / "locked.ini";
    WriteFileBytes(locked, "[A]\r\nKey=v\r\n");
    const win32::UniqueHandle holder(::CreateFileW(win32::Wide(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(port::ReadPrivateProfileString("A", "Key", "QQQ", locked), "QQQ");
}

TEST(Win32IniReader, EmptyNamesGiveTheDefaultNotAListOfNames) {
    TempFolder folder;
    const std::string path = folder / "names.ini";
    WriteFileBytes(path, "[A]\r\nKey=v\r\nOther=w\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("A", "", "d", path), "d");
    EXPECT_EQ(port::ReadPrivateProfileString("", "Key", "d ", path), "d");
}

TEST(Win32IniReader, AChangedFileIsReadAfresh) {
    TempFolder folder;
    const std::string path = folder / "Tamsel.ini";
    WriteFileBytes(path, "[GridSystem]\r\nPreferred=QQQ\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("GridSystem", "Preferred", "", path), "QQQ");
    WriteFileBytes(path, "[GridSystem]\r\nPreferred=QYX\r\nExtra=1\r\n");
    EXPECT_EQ(port::ReadPrivateProfileString("GridSystem", "Preferred", "", path), "QYX");
}

}  // namespace
}  // namespace tamsel::test
