// The setup check's pieces that need no tools: its message table, host paths, what it reads
// from the GDAL tools' output, and where it finds the host program's folder.
#include "setupcheck/check_messages.h"
#include "setupcheck/check_report.h"
#include "setupcheck/host_function_sql.h"
#include "setupcheck/host_paths.h"
#include "setupcheck/settings_encoding.h"
#include "setupcheck/setup_check.h"
#include "setupcheck/tool_output.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamsel::setupcheck {
namespace {

// Walks AllMessages in table order and checks four rules for each entry. Its id equals its
// position. No id repeats. If {n} appears, then {1} to {n} all appear. The text has no newline. A
// text with {3} but no {2} fails the second loop below.
TEST(CheckMessages, EveryMessageHasOneTextWithItsPlaceholdersInOrder) {
    std::set<Msg> seen;
    int index = 0;
    for (const MessageText& message : AllMessages()) {
        SCOPED_TRACE(message.text);
        // index counts the entries, so the first must have id 0, the second id 1, and so on.
        // SCOPED_TRACE names the text of an entry that is out of place.
        EXPECT_EQ(static_cast<int>(message.id), index++) << "the table follows the enumeration";
        // insert returns false in .second for an id already in the set, which flags a duplicate.
        EXPECT_TRUE(seen.insert(message.id).second);
        // Placeholders count up from {1} without a gap, so every argument lands somewhere.
        const std::string text = message.text;
        // highest ends as the largest single digit n for which "{n}" occurs. For "{1} … {3}" it is
        // 3, and the loop after it then also demands "{2}".
        int highest = 0;
        for (char n = '1'; n <= '9'; ++n) {
            if (text.find(std::string("{") + n + "}") != std::string::npos)
                highest = n - '0';
        }
        for (int n = 1; n <= highest; ++n)
            EXPECT_NE(text.find("{" + std::to_string(n) + "}"), std::string::npos) << n;
        // The host-check tests split the program's output at newlines and compare whole lines, so
        // a newline inside a text would split one message into two lines.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line each";
    }
    // Each id is distinct and equals its index, so seen.size() is the number of entries. It must
    // equal the value of Msg::CheckAborted plus one.
    EXPECT_EQ(static_cast<int>(seen.size()), static_cast<int>(Msg::CheckAborted) + 1);
}

TEST(CheckMessages, PlaceholdersAreFilledOnceInOrder) {
    // Arguments fill {1}, {2} and {3} in the order given.
    EXPECT_EQ(FillMessage(Msg::ToolFound, {"ogrinfo", "GDAL 3.6.2", "C:\\GDAL\\ogrinfo.exe"}),
              "ogrinfo gefunden: GDAL 3.6.2 (C:\\GDAL\\ogrinfo.exe).");
    // A value holding a placeholder stays as it is.
    EXPECT_EQ(FillMessage(Msg::GridSystemInvalid, {"{2}"}).substr(0, 30), "[GridSystem] Preferred = \"{2}\"");
    // RenderLine pads the verdict word to eight columns before the text: "OK" gets six spaces,
    // "FEHLER" two and "HINWEIS" one.
    EXPECT_EQ(RenderLine({Msg::DatabaseOk, Verdict::Ok, "x"}), "OK      x");
    EXPECT_EQ(RenderLine({Msg::DatabaseFailed, Verdict::Fault, "x"}), "FEHLER  x");
    EXPECT_EQ(RenderLine({Msg::ElevationUnset, Verdict::Note, "x"}), "HINWEIS x");
}

TEST(CheckMessages, ReportSumsUpFaultsAndNotes) {
    CheckReport report;
    report.Add(Msg::DatabaseOk);
    EXPECT_TRUE(report.AllWell());
    // With only OK lines added, Summary renders as an OK line.
    EXPECT_EQ(RenderLine(report.Summary()), "OK      Ergebnis: alles in Ordnung.");
    // The message is added without a verdict, so CheckReport takes the verdict from the message
    // itself.
    report.Add(Msg::ElevationUnset);
    EXPECT_TRUE(report.AllWell()) << "a note is no fault";
    // AddinPathMissing and ModuleNotRegistered are the two faults, and ElevationUnset is the one
    // note. DatabaseOk is counted in neither total.
    report.Add(Msg::AddinPathMissing);
    report.Add(Msg::ModuleNotRegistered);
    EXPECT_FALSE(report.AllWell());
    EXPECT_EQ(RenderLine(report.Summary()),
              "FEHLER  Ergebnis: Fehler 2, Hinweise 1; die Zeilen mit FEHLER sagen, was zu tun ist.");
}

// What Windows' profile reader makes of Tamsel.ini's bytes: UTF-16 LE with its mark and ANSI as
// written, everything else in the ANSI code page (here Windows-1252).
TEST(SettingsEncodingOfTamselIni, WhatWindowsReadsInEachEncoding) {
    using Kind = SettingsEncoding::Kind;
    // hiddenSection names the add-in section that a UTF-8 mark on the first line makes unreadable.
    // changedLine is the first setting whose bytes read differently under the ANSI code page, and
    // changedLineAsRead is how that setting reads there. Empty means none.
    struct Case {
        const char* what;
        std::string bytes;
        Kind kind;
        bool mark;
        const char* hiddenSection;
        const char* changedLine;
        const char* changedLineAsRead;
    };
    // Holds multi-byte characters both in a comment and in a setting's value. The cases below use
    // it with and without a mark.
    const std::string utf8Ini = "; H\xC3\xB6he und Gemeinden\r\n[Elevation]\r\nGeotiffPath=D:\\H\xC3\xB6he.tif\r\n";
    // An empty file counts as ANSI. Multi-byte text only in comments, even in an indented comment,
    // stays ANSI because no setting changes. A mark over "[gridsystem]" reports the section in the
    // add-in's spelling, "GridSystem". A comment or a foreign section on the first line hides
    // nothing. UTF-16 is readable only little-endian with its mark.
    const Case cases[] = {
        {"empty file", "", Kind::Ansi, false, "", "", ""},
        {"ASCII", "[GridSystem]\r\nPreferred=QYX\r\n", Kind::Ansi, false, "", "", ""},
        {"ANSI with an umlaut", "[Elevation]\r\nGeotiffPath=D:\\H\xF6he.tif\r\n", Kind::Ansi, false, "", "", ""},
        {"UTF-8 with an umlaut in a setting", utf8Ini, Kind::Utf8, false, "", "GeotiffPath=D:\\H\xC3\xB6he.tif",
         "GeotiffPath=D:\\H\xC3\x83\xC2\xB6he.tif"},
        {"UTF-8 with umlauts in comments only", "; H\xC3\xB6he\n[A]\n  ;\xC3\xBC=1\nKey=v\n", Kind::Ansi, false, "", "",
         ""},
        {"UTF-8 mark, then a section of the add-in on the first line", "\xEF\xBB\xBF[gridsystem]\r\nPreferred=QYX\r\n",
         Kind::Utf8, true, "GridSystem", "", ""},
        {"UTF-8 mark, a comment on the first line", "\xEF\xBB\xBF; Tamsel\r\n[GridSystem]\r\n", Kind::Utf8, true, "", "",
         ""},
        {"UTF-8 mark, another section on the first line", "\xEF\xBB\xBF[Andere]\r\n", Kind::Utf8, true, "", "", ""},
        {"UTF-8 mark and an umlaut in a setting", "\xEF\xBB\xBF" + utf8Ini, Kind::Utf8, true, "",
         "GeotiffPath=D:\\H\xC3\xB6he.tif", "GeotiffPath=D:\\H\xC3\x83\xC2\xB6he.tif"},
        {"UTF-16 little-endian with its mark", std::string("\xFF\xFE[\0A\0]\0", 8), Kind::Utf16, false, "", "", ""},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0[\0A\0]", 8), Kind::Utf16Unreadable, false, "", "", ""},
        {"UTF-16 without a mark", std::string("[\0A\0]\0", 6), Kind::Utf16Unreadable, false, "", "", ""},
    };
    // All five fields are compared for every case, so an expected empty string asserts that
    // nothing was found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsEncoding found = ExamineSettingsEncoding(c.bytes);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.byteOrderMark, c.mark);
        EXPECT_EQ(found.hiddenSection, c.hiddenSection);
        EXPECT_EQ(found.changedLine, c.changedLine);
        EXPECT_EQ(found.changedLineAsRead, c.changedLineAsRead);
    }
    // The first line as Windows reads it: the mark is three characters of Windows-1252 before it.
    EXPECT_EQ(ExamineSettingsEncoding("\xEF\xBB\xBF[Elevation]\r\nX=1").firstLineAsRead,
              "\xC3\xAF\xC2\xBB\xC2\xBF[Elevation]");
}

// The SQL Server text cannot run here: its exact words, and a name cannot leave its quotes.
TEST(HostFunctionQuery, TSqlAsksForAScalarFunctionOfSchemaDbo) {
    // Format puts the name into {1}. The T-SQL counts objects of type FN or FS under dbo.
    EXPECT_EQ(sql::Format(kCountHostFunction.tsql, {"ufn_RtfToPlaintext"}),
              "select count(*) from sys.objects where object_id = OBJECT_ID('dbo.ufn_RtfToPlaintext') "
              "and type in ('FN', 'FS')");
    // The quote in a'b is doubled to 'a''b', so the name cannot end its string literal early.
    EXPECT_EQ(sql::Format(kCountHostFunction.sqlite, {"a'b"}),
              "SELECT count(*) FROM pragma_function_list WHERE name = lower('a''b')");
}

// ParentFolder keeps the trailing separator and goes one level up even from a path that ends in
// one. A drive root, a UNC share, "/" and a bare file name each give "", so a loop that calls it
// until it returns "" stops at the root.
TEST(HostPaths, ParentFoldersStopAtTheRoot) {
    struct Case {
        const char* path;
        const char* parent;
    };
    const Case cases[] = {
        {"C:\\Daten\\Output\\AufnahmeProtokolle", "C:\\Daten\\Output\\"},
        {"C:\\Daten\\Output\\", "C:\\Daten\\"},
        {"C:\\Daten", "C:\\"},
        {"C:\\", ""},
        {"C:", ""},
        {"\\\\server\\share\\berichte\\x", "\\\\server\\share\\berichte\\"},
        {"\\\\server\\share\\berichte", "\\\\server\\share\\"},
        {"\\\\server\\share\\", ""},
        {"\\\\server", ""},
        {"/home/user/x", "/home/user/"},
        {"/home", "/"},
        {"/", ""},
        {"Tamsel.ocx", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentFolder(c.path), c.parent) << c.path;
    // A trailing backslash is added where none is, an existing "/" is kept, and an empty path
    // stays empty.
    EXPECT_EQ(WithSeparator("C:\\Recorder 6"), "C:\\Recorder 6\\");
    EXPECT_EQ(WithSeparator("/home/x/"), "/home/x/");
    EXPECT_EQ(WithSeparator(""), "");
    // FileNameOf keeps what follows the last backslash.
    EXPECT_EQ(FileNameOf("C:\\GIS\\kreise.shp"), "kreise.shp");
}

TEST(ToolOutput, RasterSummaryOfGdalinfo) {
    // Lines end in CRLF, as the tool prints them on Windows.
    const RasterSummary raster = ReadRasterSummary(
        "Driver: GTiff/GeoTIFF\r\nFiles: /x/dem.tif\r\nSize is 14, 120\r\nCoordinate System is:\r\n"
        "GEOGCRS[\"WGS 84\",\r\nBand 1 Block=14x120 Type=Int32, ColorInterp=Gray\r\n  NoData Value=-9999\r\n");
    EXPECT_TRUE(raster.opened);
    // The driver is the short name before the "/", and width and height stay strings taken from
    // "Size is 14, 120".
    EXPECT_EQ(raster.driver, "GTiff");
    EXPECT_EQ(raster.width, "14");
    EXPECT_EQ(raster.height, "120");
    EXPECT_EQ(raster.bands, 1);
    // Bands are counted from the lines that begin "Band ", so three such lines give 3.
    EXPECT_EQ(ReadRasterSummary("Driver: GTiff/GeoTIFF\nBand 1 Block\nBand 2 Block\nBand 3 Block\n").bands, 3);

    const std::string failed = "ERROR 4: `C:\\x.tif' not recognized as a supported file format.\r\n"
                               "gdalinfo failed - unable to open 'C:\\x.tif'.\r\n";
    EXPECT_FALSE(ReadRasterSummary(failed).opened);
    // FailureText returns the line that names the error, without its CRLF. Here that is the ERROR
    // line, and the "gdalinfo failed" line after it is not taken.
    EXPECT_EQ(FailureText(failed), "ERROR 4: `C:\\x.tif' not recognized as a supported file format.");
}

TEST(ToolOutput, LayerSummaryOfOgrinfo) {
    const std::string output =
        "INFO: Open of `kreise.shp'\r\n      using driver `ESRI Shapefile' successful.\r\n\r\n"
        "Layer name: kreise\r\nMetadata:\r\n  DBF_DATE_LAST_UPDATE=2024-01-01\r\nGeometry: Polygon\r\n"
        "Feature Count: 3\r\nExtent: (-9.300000, 48.150000) - (10.100000, 50.600000)\r\nLayer SRS WKT:\r\n"
        "GEOGCRS[\"WGS 84\",\r\n    ID[\"EPSG\",4326]]\r\nData axis to CRS axis mapping: 2,1\r\n"
        "item_name: String (80.0)\r\nAA_KEY: String (16.0)\r\n";
    // Only the "name: Type (w.p)" lines after the SRS block become fields. The Metadata entry,
    // Geometry, Feature Count and the axis-mapping line do not.
    const LayerSummary layer = ReadLayerSummary(output);
    EXPECT_TRUE(layer.opened);
    EXPECT_EQ(layer.name, "kreise");
    EXPECT_EQ(layer.featureCount, "3");
    EXPECT_EQ(layer.fields, (std::vector<std::string>{"item_name", "AA_KEY"}));
    // OGR's SQL finds a field whatever the case of its name.
    EXPECT_TRUE(HasField(layer, "aa_key"));
    // The comparison ignores case but needs the whole name, so a prefix is no match.
    EXPECT_FALSE(HasField(layer, "aa_ke"));
    ASSERT_TRUE(layer.extent.has_value());
    // The extent holds minX, minY, maxX and maxY, so [0] is -9.3 and [3] is 50.6. extentText keeps
    // the printed form.
    EXPECT_DOUBLE_EQ((*layer.extent)[0], -9.3);
    EXPECT_DOUBLE_EQ((*layer.extent)[3], 50.6);
    EXPECT_EQ(layer.extentText, "(-9.300000, 48.150000) - (10.100000, 50.600000)");
    EXPECT_TRUE(ExtentInDegrees(*layer.extent));
    // Values at the scale of 3500000 fall outside degree ranges.
    EXPECT_FALSE(ExtentInDegrees({3500000.0, 5500000.0, 3600000.0, 5600000.0}));

    const std::string failed = "FAILURE:\r\nUnable to open datasource `C:\\GIS\\x.shp' with the following drivers.\r\n"
                               "  -> ESRI Shapefile\r\n";
    EXPECT_FALSE(ReadLayerSummary(failed).opened);
    // For ogrinfo the "FAILURE:" line is skipped and the line after it is returned.
    EXPECT_EQ(FailureText(failed), "Unable to open datasource `C:\\GIS\\x.shp' with the following drivers.");
    // FirstLine skips empty and whitespace-only lines and drops leading spaces.
    EXPECT_EQ(FirstLine("\r\n   \r\n  GDAL 3.6.2, released 2023/01/02\r\n"), "GDAL 3.6.2, released 2023/01/02");
    // Over 200 bytes, the first 200 are kept and "..." is appended.
    EXPECT_EQ(FirstLine(std::string(300, 'x')), std::string(200, 'x') + "...");
}

// A long line is cut to 200 bytes at a character's start: never inside a two-, three- or
// four-byte UTF-8 character, wherever in it byte 200 falls.
TEST(ToolOutput, ALongLineIsCutBeforeTheCharacterByte200FallsIn) {
    // In the case {197, €}, the three bytes fill bytes 198 to 200, so all 200 bytes are kept. In
    // {199, ä}, the character spans bytes 200 and 201, so the cut falls at 199.
    const struct {
        std::size_t before;     // ASCII bytes before the character
        const char* character;  // UTF-8
        std::size_t kept;       // bytes kept before "..."
    } cases[] = {
        {199, "\xC3\xA4", 199},          // ä: byte 200 its second
        {198, "\xE2\x82\xAC", 198},      // €: byte 200 its third
        {199, "\xE2\x82\xAC", 199},      // €: byte 200 its second
        {197, "\xE2\x82\xAC", 200},      // €: whole before byte 200
        {197, "\xF0\x9D\x84\x9E", 197},  // 𝄞: byte 200 its fourth
        {198, "\xF0\x9D\x84\x9E", 198},  // 𝄞: byte 200 its third
        {200, "\xF0\x9D\x84\x9E", 200},  // 𝄞: starting at byte 200
    };
    for (const auto& c : cases) {
        // The 50 trailing bytes make every line longer than 200 bytes, so each case is cut.
        const std::string line = std::string(c.before, 'x') + c.character + std::string(50, 'y');
        EXPECT_EQ(FirstLine(line), line.substr(0, c.kept) + "...") << c.before << " " << c.character;
    }
}

TEST(ToolOutput, ConnectionStringsHideTheirPasswords) {
    // Only the value after Password= is replaced by ***. The keys around it stay as written.
    EXPECT_EQ(MaskedConnectionString("Provider=SQLOLEDB.1;User ID=sa;Password=geheim;Initial Catalog=NBNData"),
              "Provider=SQLOLEDB.1;User ID=sa;Password=***;Initial Catalog=NBNData");
    // The key is found whatever its case and with a space before "=". The braced value {a;b} is
    // replaced whole, semicolon included, so Server=s survives as its own key.
    EXPECT_EQ(MaskedConnectionString("Driver={ODBC Driver 18};UID=x; pwd ={a;b};Server=s"),
              "Driver={ODBC Driver 18};UID=x; pwd =***;Server=s");
    EXPECT_EQ(MaskedConnectionString("Provider=SQLite;Data Source=C:\\x.sqlite"),
              "Provider=SQLite;Data Source=C:\\x.sqlite");
}

// The host folder: given, else the installer's value, else the folder above "Addin Path".
TEST(HostFolderChoice, GivenThenInstallerThenAboveTheAddinFolder) {
    // A fresh ScopedHome has no registry values, so with no folder given the source is Unknown.
    test::ScopedHome home;
    EXPECT_EQ(ResolveHostFolder("", HostFolderSource::Option).source, HostFolderSource::Unknown);

    // The .reg text doubles each backslash. Addin Path resolves to its parent folder, with a
    // trailing separator.
    home.WriteRegistry(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
        "\"Addin Path\"=\"C:\\\\Programme\\\\Recorder 6\\\\Addins\"\r\n");
    HostFolder found = ResolveHostFolder("", HostFolderSource::Option);
    EXPECT_EQ(found.folder, "C:\\Programme\\Recorder 6\\");
    EXPECT_EQ(found.source, HostFolderSource::AddinPath);

    home.WriteRegistry(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
        "\"Addin Path\"=\"C:\\\\Programme\\\\Recorder 6\\\\Addins\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvalde\\Tamsel]\r\n\"HostFolder\"=\"D:\\\\Recorder\"\r\n");
    // With both values present, the installer's HostFolder wins over Addin Path and gets its
    // trailing backslash added.
    found = ResolveHostFolder("", HostFolderSource::Option);
    EXPECT_EQ(found.folder, "D:\\Recorder\\");
    EXPECT_EQ(found.source, HostFolderSource::Installer);

    // A folder given directly wins over both registry values and is returned with the source
    // passed in.
    found = ResolveHostFolder("E:\\R6\\", HostFolderSource::Option);
    EXPECT_EQ(found.folder, "E:\\R6\\");
    EXPECT_EQ(found.source, HostFolderSource::Option);
}

}  // namespace
}  // namespace tamsel::setupcheck
