// The administrative-area command end to end: settings, the real ogrinfo and shapefiles, a
// real host database.
#include "gis/admin_areas.h"
#include "gis/tool_message.h"
#include "platform/sqlite/sqlite_handles.h"
#include "tests/gis/gis_command_fixture.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;
using gis::AssignAdminAreas;

// Runs AssignAdminAreas end to end: settings written through the fixture's home, shapefiles built
// in the constructor and read by ogrinfo, and a host database queried through Rows and Execute.
// Configure writes the [AdminArea] section naming shapefiles under numbered keys. Each test runs
// the command for a sample, then compares the dialogs it showed and the area keys stored in
// Sample_Admin_Areas, which Links joins into one string. Several tests change the environment
// before the run, by hiding ogrinfo from the search path, replacing the host registration, or
// adding a trigger, to follow the error paths.
constexpr const char* kLinks = "SELECT Admin_Area_Key FROM Sample_Admin_Areas ORDER BY Admin_Area_Key";
// In these expected lines the backslash sequences are literal text, not line breaks.
constexpr const char* kNoKeyFound = "message: Keine passenden Einträge in der Tabelle \"Admin Area\" gefunden";
constexpr const char* kNoShapefile = "message: Keine Shape Datei gefunden\\n\\rGeben Sie den korrekten Pfad zu "
                                     "der(den) Shape-Datei(en) in der Tamse.ini an";

class AdminAreasCommand : public GisCommandTest {
protected:
    // The sample's point is at 6.725, 49.375, as the ogrinfo command in
    // ShowsAToolErrorAndGoesOnWithTheOtherShapefiles shows. Nordheim, Kreis West, both unknown-key
    // areas and the quote area cover it, but Südheim does not. nokey.shp is made without an aa_key
    // field, so ogrinfo fails on it. folder.shp is a directory under a shapefile's name.
    AdminAreasCommand() {
        const fs::path gis = home.Drive('c') / "gis";
        gisdata::MakeAreaShapefile(gis / "gemeinden.shp", {{"Nordheim", kNordheim, 6.70, 49.30, 6.80, 49.40},
                                                           {"Südheim", kSuedheim, 6.80, 49.30, 6.90, 49.40}});
        gisdata::MakeAreaShapefile(gis / "kreise.shp", {{"Kreis West", kKreisWest, 6.70, 49.25, 6.85, 49.40}});
        gisdata::MakeAreaShapefile(gis / "fremd.shp", {{"Fremd 1", "UNKNOWN000000001", 6.70, 49.30, 6.90, 49.40},
                                                       {"Fremd 2", "UNKNOWN000000002", 6.60, 49.30, 6.90, 49.40}});
        gisdata::MakeAreaShapefile(gis / "fremd2.shp", {{"Fremd 2", "UNKNOWN000000002", 6.60, 49.30, 6.90, 49.40}});
        gisdata::MakeAreaShapefile(gis / "quote.shp", {{"O'Dorf", kQuoteArea, 6.70, 49.30, 6.90, 49.40}});
        gisdata::MakeAreaShapefile(gis / "nokey.shp", {{"Nordheim", "", 6.70, 49.30, 6.90, 49.40}}, false);
        fs::create_directories(gis / "folder.shp");
    }
    // Settings naming the given shapefiles under the given key numbers.
    void Configure(const std::vector<std::pair<int, std::string>>& files) const {
        // The lines end in CRLF, as in Windows settings files.
        std::string ini = "[AdminArea]\r\n";
        for (const auto& [index, file] : files)
            ini += "AdminAreaShapePath" + std::to_string(index) + "=" + file + "\r\n";
        home.WriteSettings(ini);
    }
    std::string Links() const {
        std::string text;
        for (const auto& row : Rows(kLinks))
            text += row + ";";
        return text;
    }
};

// The first 16 characters of each row are its own new key, with a TAMSEL00 prefix and different
// for each row. The rest gives the area key, the sample, the entering user, a set entry date,
// system-supplied 0 and the custodian.
TEST_F(AdminAreasCommand, LinksTheSampleToTheAreaOfEveryShapefile) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}, {1, R"(C:\gis\kreise.shp)"}});
    AssignAdminAreas(kSampleOn412);
    // The streamed message is evaluated only when the expectation fails, and then at(0) exists.
    EXPECT_TRUE(dialogs.dialogs().empty()) << dialogs.Lines().at(0);
    const auto rows = Rows(
        "SELECT Sample_Admin_Areas_Key, Admin_Area_Key, Sample_Key, Entered_By, Entry_Date IS NOT NULL, "
        "System_Supplied_Data, Custodian FROM Sample_Admin_Areas ORDER BY Admin_Area_Key");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("TAMSEL00"));
    EXPECT_NE(rows[0].substr(0, 16), rows[1].substr(0, 16));
    EXPECT_EQ(rows[0].substr(16), "|AREA000000000001|TAMSEL00000000S1|TAMSEL0000000001|1|0|TAMSEL00");
    EXPECT_EQ(rows[1].substr(16), "|AREA00000000000W|TAMSEL00000000S1|TAMSEL0000000001|1|0|TAMSEL00");
}

TEST_F(AdminAreasCommand, ReadsTheTenKeysWithGapsAndOnlyExistingFiles) {
    struct Case {
        std::vector<std::pair<int, std::string>> files;
        std::string links;
        std::string message;
    };
    // In order: a single key other than 0 is read; key 10 is ignored while 9 is read, so only 0 to
    // 9 count; a missing file is skipped and a later key still used; key 10 alone, or only
    // missing, directory or blank entries, or no entries at all, give the no-shapefile message.
    const Case cases[] = {
        {{{3, R"(C:\gis\gemeinden.shp)"}}, "AREA000000000001;", ""},
        {{{9, R"(C:\gis\kreise.shp)"}, {10, R"(C:\gis\gemeinden.shp)"}}, "AREA00000000000W;", ""},
        {{{0, R"(C:\gis\missing.shp)"}, {5, R"(C:\gis\gemeinden.shp)"}}, "AREA000000000001;", ""},
        {{{10, R"(C:\gis\gemeinden.shp)"}}, "", kNoShapefile},
        {{{0, R"(C:\gis\missing.shp)"}, {1, R"(C:\gis\folder.shp)"}, {2, "  "}}, "", kNoShapefile},
        {{}, "", kNoShapefile},
    };
    for (const auto& c : cases) {
        // Clearing the links lets each case start from none, and each case compares the lines of
        // its own recorder.
        Execute("DELETE FROM Sample_Admin_Areas");
        Configure(c.files);
        DialogRecorder recorder;
        AssignAdminAreas(kSampleOn412);
        EXPECT_EQ(Links(), c.links);
        EXPECT_EQ(recorder.Lines(), c.message.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.message});
    }
}

// Two files with the same key store it once. Running again with kreise.shp adds only its key, and
// a third run adds nothing.
TEST_F(AdminAreasCommand, StoresEachKeyOnceAndSkipsLinksThatExist) {
    // the same key from two shapefiles: the second time the first row is found
    Configure({{0, R"(C:\gis\gemeinden.shp)"}, {1, R"(C:\gis\gemeinden.shp)"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(Links(), "AREA000000000001;");
    Configure({{0, R"(C:\gis\gemeinden.shp)"}, {1, R"(C:\gis\kreise.shp)"}});
    AssignAdminAreas(kSampleOn412);
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(Links(), "AREA000000000001;AREA00000000000W;");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// The unknown keys from both foreign files are listed in one message, in the order they were
// found. The known key is still stored.
TEST_F(AdminAreasCommand, ListsKeysTheHostDoesNotKnowAndStoresTheOthers) {
    Configure({{0, R"(C:\gis\fremd.shp)"}, {1, R"(C:\gis\gemeinden.shp)"}, {2, R"(C:\gis\fremd2.shp)"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(),
              std::vector<std::string>{"message: Folgende Schlüselwerte konnten in der \\n\\rTabelle \"Admin Areas\" "
                                       "nicht gefunden werden:\\n\\rUNKNOWN000000001\\n\\rUNKNOWN000000002\\n\\r"});
    EXPECT_EQ(Links(), "AREA000000000001;");
}

// The message quotes the whole ogrinfo command: read-only and quiet, no geometry, a spatial filter
// of a 0.0001-degree box at the sample point, and SQL selecting item_name and aa_key from the
// layer name in doubled quotes. The command goes on with kreise.shp afterwards.
TEST_F(AdminAreasCommand, ShowsAToolErrorAndGoesOnWithTheOtherShapefiles) {
    Configure({{0, R"(C:\gis\nokey.shp)"}, {1, R"(C:\gis\kreise.shp)"}});
    AssignAdminAreas(kSampleOn412);
    const auto lines = dialogs.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "message: Fehler in der Abfrage: \\r\\n\"ogrinfo -ro -q -geom=NO -spat 6.725 49.375 6.7251 "
                        "49.3751 \"C:\\gis\\nokey.shp\" -sql \"SELECT item_name, aa_key from \"\"nokey\"\"\"\"\\r\\nDie "
                        "Fehlermeldung der GDAL lautet:\\r\\nERROR 1: Unrecognized field name aa_key.");
    EXPECT_EQ(Links(), "AREA00000000000W;");
}

TEST_F(AdminAreasCommand, EndsWithAMessageWhenNoAreaIsFound) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}});
    AssignAdminAreas(kSampleNowhere);  // no coordinates: asked at -1000, -1000
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{kNoKeyFound});
    EXPECT_EQ(Links(), "");
}

TEST_F(AdminAreasCommand, ReportsOgrMissingFromTheSearchPath) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}});
    TempDir empty;
    // With only an empty folder on the search path, ogrinfo cannot be found.
    ScopedSearchPath path(empty.str());
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(),
              std::vector<std::string>{"message: GDAL Bibliothek nicht installiert oder Umgebungsvariable nicht gesetzt"});
}

TEST_F(AdminAreasCommand, ShowsTheConnectionErrorAndWritesNothing) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}});
    // The fixture's registration is dropped first so that only the one pointing at a folder that
    // does not exist is in force.
    registration.reset();
    hostdb::HostSettingsRegistration broken({"Provider=SQLite;Data Source=/nonexistent/folder/host.sqlite", kUserKey});
    EXPECT_THROW(AssignAdminAreas(kSampleOn412), std::exception) << "the sample lookups open unguarded";
}

TEST_F(AdminAreasCommand, StoresKeysAndCustodiansHoldingAQuote) {
    Configure({{0, R"(C:\gis\quote.shp)"}});
    // Apostrophes in the area key and in the custodian are stored as they are.
    AssignAdminAreas(kSampleQuoteCustodian);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(Rows("SELECT Admin_Area_Key, Custodian FROM Sample_Admin_Areas"),
              std::vector<std::string>{"AREA0000000'0003|O'SITE"});
}

TEST_F(AdminAreasCommand, AFailingInsertIsShownAndEndsTheCommand) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}, {1, R"(C:\gis\fremd.shp)"}, {2, R"(C:\gis\kreise.shp)"}});
    // The trigger aborts only the insert of Kreis West's key, which comes after Nordheim's and the
    // unknown keys.
    Execute("CREATE TRIGGER refuse_west BEFORE INSERT ON Sample_Admin_Areas WHEN NEW.Admin_Area_Key = "
            "'AREA00000000000W' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(AssignAdminAreas(kSampleOn412), db::DatabaseError);
    const auto lines = dialogs.Lines();
    // The failing insert ends the command before the unknown keys from fremd.shp are reported.
    ASSERT_EQ(lines.size(), 1u) << "the unknown keys are not listed any more";
    EXPECT_TRUE(lines[0].starts_with("message: Fehler in der Abfrage: INSERT INTO sample_admin_areas VALUES ('"));
    EXPECT_TRUE(lines[0].ends_with("', 'AREA00000000000W', 'TAMSEL00000000S1', 'TAMSEL0000000001', GETDATE(), 0, "
                                   "'TAMSEL00')"))
        << lines[0];
    // Nordheim's link was written in its own transaction, so the later failure does not take it
    // back.
    EXPECT_EQ(Links(), "AREA000000000001;") << "rows inserted before stay";
}

TEST_F(AdminAreasCommand, ASampleWithoutCustodianFails) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}});
    // The failure comes before any link is written.
    EXPECT_THROW(AssignAdminAreas(kSampleNoCustodian), db::DatabaseError);
    EXPECT_EQ(Links(), "");
}

TEST_F(AdminAreasCommand, ReadsShapefilesInFoldersWithAwkwardCharacters) {
    // The ampersand, $HOME and single quotes would be taken apart by a shell, so the folder name
    // must reach ogrinfo unchanged.
    const std::string folder = "Gemeinden & Höhe $HOME 'x'";
    fs::create_directories(home.Drive('c') / folder);
    gisdata::MakeAreaShapefile(home.Drive('c') / folder / "gemeinden.shp",
                               {{"Nordheim", kNordheim, 6.70, 49.30, 6.80, 49.40}});
    Configure({{0, "C:\\" + folder + "\\gemeinden.shp"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(Links(), "AREA000000000001;");
}

// Layer, folder and area names that mention aa_key: the key is the value of the field line of
// aa_key, whatever stands around it.
TEST_F(AdminAreasCommand, LinksTheSampleWhateverTheShapefileIsNamed) {
    const fs::path folder = home.Drive('c') / "aa_key";
    fs::create_directories(folder);
    // Here aa_key appears in the folder, the layer and, below, an area name, in both cases.
    gisdata::MakeAreaShapefile(folder / "gemeinden_aa_key.shp", {{"Nordheim", kNordheim, 6.70, 49.30, 6.80, 49.40}});
    gisdata::MakeAreaShapefile(folder / "AA_KEY Gebiete.shp",
                               {{"Kreis aa_key=1", kKreisWest, 6.70, 49.25, 6.85, 49.40}});
    Configure({{0, R"(C:\aa_key\gemeinden_aa_key.shp)"}, {1, R"(C:\aa_key\AA_KEY Gebiete.shp)"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_TRUE(dialogs.dialogs().empty()) << dialogs.Lines().at(0);
    EXPECT_EQ(Links(), "AREA000000000001;AREA00000000000W;");
}

// A polygon whose aa_key is empty holds no key: GDAL prints "(null)" for it, which names no area.
TEST_F(AdminAreasCommand, AnEmptyAreaKeyIsNoKey) {
    // With an empty key the command finds nothing it can link and ends with the no-key message.
    gisdata::MakeAreaShapefile(home.Drive('c') / "gis" / "leer.shp", {{"Ohne Schlüssel", "", 6.70, 49.30, 6.90, 49.40}});
    Configure({{0, R"(C:\gis\leer.shp)"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{kNoKeyFound});
    EXPECT_EQ(Links(), "");
}

// The host makes keys on a connection of its own. The command asks it for the user and each
// key before the write transaction of that key, so the host never waits for the command's lock.
TEST_F(AdminAreasCommand, AsksTheHostBeforeItTakesTheWriteLock) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}, {1, R"(C:\gis\kreise.shp)"}});
    // The host answers from a separate database connection and counts its calls and failed calls.
    UseHostWithItsOwnConnection();
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(hostCalls, 3);  // the user, then one key per area found
    EXPECT_EQ(hostCallFailures, std::vector<std::string>{});
    EXPECT_EQ(Links(), "AREA000000000001;AREA00000000000W;");
}

// Another user links the sample to the same area while the host makes this press's key: the
// press checks for the link under its write lock after that, and links the area once.
TEST_F(AdminAreasCommand, AnotherUsersLinkMadeMeanwhileIsKept) {
    Configure({{0, R"(C:\gis\gemeinden.shp)"}});
    registration.reset();
    int otherWrites = 0;
    // The callback runs when the host makes this command's key, per newKeyCalls. Its second
    // connection inserts the same link for the same sample and counts whether that write
    // succeeded.
    const hostdb::HostSettingsRegistration host(
        {hostdb::HostConnectionString(dbPath.string()), kUserKey, nullptr, [&] {
             sqlite3* raw = nullptr;
             ASSERT_EQ(sqlite3_open_v2(dbPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
             const sqlite::UniqueDatabase other(raw);  // no busy wait: it writes now or not at all
             const std::string insert = std::string("INSERT INTO Sample_Admin_Areas VALUES ('OTHER00000000001', '") +
                                        kNordheim + "', '" + kSampleOn412 +
                                        "', 'TAMSEL0000000001', '2020-01-01', 0, 'TAMSEL00')";
             if (sqlite3_exec(other.get(), insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                 ++otherWrites;
         }});
    AssignAdminAreas(kSampleOn412);
    EXPECT_EQ(otherWrites, 1);
    // Only the other user's row is left: the command found the link and did not insert its own.
    EXPECT_EQ(Rows("SELECT Sample_Admin_Areas_Key, Admin_Area_Key FROM Sample_Admin_Areas"),
              std::vector<std::string>{std::string("OTHER00000000001|") + kNordheim});
    EXPECT_EQ(host.log().newKeyCalls, 1);
}

// Any name a shapefile may have on Windows: the layer name is quoted in OGR's SQL.
TEST_F(AdminAreasCommand, ReadsShapefilesWithAnyLegalName) {
    // The names have a space, an umlaut, an apostrophe, a leading minus, a dot with a space, and a
    // percent sign with an ampersand.
    for (const std::string name : {"Gemeinden Bayern", "Höhenstufen", "O'Brien", "-minus", "x.y z", "100% & mehr"}) {
        Execute("DELETE FROM Sample_Admin_Areas");
        gisdata::MakeAreaShapefile(home.Drive('c') / "gis" / (name + ".shp"),
                                   {{"Nordheim", kNordheim, 6.70, 49.30, 6.80, 49.40}});
        Configure({{0, "C:\\gis\\" + name + ".shp"}});
        DialogRecorder recorder;
        AssignAdminAreas(kSampleOn412);
        EXPECT_TRUE(recorder.dialogs().empty()) << name << ": " << recorder.Lines().at(0);
        EXPECT_EQ(Links(), "AREA000000000001;") << name;
    }
}

// ogrinfo prints UTF-8 here: an area key with an umlaut arrives as the host holds it.
TEST_F(AdminAreasCommand, MatchesAnAreaKeyWithAnUmlaut) {
    const std::string key = "AREAÖ0000000004";
    // The umlaut key is added to ADMIN_AREA first, because keys the host does not hold are only
    // listed, not linked.
    Execute("INSERT INTO ADMIN_AREA (ADMIN_AREA_KEY, ITEM_NAME, ADMIN_TYPE_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) "
            "VALUES ('" + key + "', 'Öd', 'NBNSYS0000000001', 'TAMSEL0000000001', '2020-01-01', 'TAMSEL00')");
    gisdata::MakeAreaShapefile(home.Drive('c') / "gis" / "öd.shp", {{"Öd", key, 6.70, 49.30, 6.80, 49.40}});
    Configure({{0, R"(C:\gis\öd.shp)"}});
    AssignAdminAreas(kSampleOn412);
    EXPECT_TRUE(dialogs.dialogs().empty()) << dialogs.Lines().at(0);
    EXPECT_EQ(Links(), key + ";");
}

// A tool that prints pages of errors gives a message of readable length that says it was cut.
TEST(ToolErrorMessage, CutsLongToolOutputAndSaysSo) {
    EXPECT_EQ(gis::ToolErrorMessage("\"gdalinfo\"", "ERROR 1: kurz"),
              "Fehler in der Abfrage: \r\n\"gdalinfo\"\r\nDie Fehlermeldung der GDAL lautet:\r\nERROR 1: kurz");
    // The output is kToolOutputShown characters, the last a two-byte ö, so the limit counts
    // characters rather than bytes.
    std::string exact(gis::kToolOutputShown - 1, 'x');
    exact += "ö";
    EXPECT_TRUE(gis::ToolErrorMessage("c", exact).ends_with("\r\n" + exact)) << "exactly the limit is not cut";
    std::string longOutput;
    // 3000 characters are cut to the first kToolOutputShown, which the note in the expected text
    // gives as 1000, followed by a note that names both counts.
    for (int i = 0; i < 3000; ++i)
        longOutput += "ö";
    const std::string message = gis::ToolErrorMessage("c", longOutput);
    std::string shown;
    for (std::size_t i = 0; i < gis::kToolOutputShown; ++i)
        shown += "ö";
    EXPECT_EQ(message, "Fehler in der Abfrage: \r\nc\r\nDie Fehlermeldung der GDAL lautet:\r\n" + shown +
                           "\r\n[gekürzt: die ersten 1000 von 3000 Zeichen]");
}

}  // namespace
}  // namespace tamsel::test
