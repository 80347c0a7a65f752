// The altitude command end to end: settings, the real tools and raster, a real host database.
#include "gis/altitude.h"
#include "tests/gis/gis_command_fixture.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;
using gis::AssignAltitude;

// Selects every SAMPLE_DATA column but reduces ENTRY_DATE to 1 or 0, so a row stamped with the
// command's own entry time still compares as a fixed string. Ordering by DATA keeps multi-row
// results in a stable order.
constexpr const char* kAltitudeRows =
    "SELECT SAMPLE_DATA_KEY, DATA, ACCURACY, MEASUREMENT_QUALIFIER_KEY, MEASUREMENT_UNIT_KEY, SAMPLE_KEY, "
    "ENTERED_BY, ENTRY_DATE IS NOT NULL, CHANGED_DATE, CHANGED_BY, CUSTODIAN FROM SAMPLE_DATA ORDER BY DATA";

// Builds the settings file with CRLF line ends. An empty argument still writes its key, just with
// no value, and the settings test expects that to be reported as not set: for example Settings("",
// unit, qualifier) yields the missing-path message.
std::string Settings(const std::string& raster, const std::string& unit, const std::string& qualifier) {
    return "[Elevation]\r\nGeotiffPath=" + raster + "\r\n[Measurement]\r\nMeasurementUnitKey=" + unit +
           "\r\nMeasurementQualifierKey=" + qualifier + "\r\n";
}

// Every test starts from a whole-number elevation raster and settings that name it through its C:
// drive path, with the fixture's unit and qualifier keys.
class AltitudeCommand : public GisCommandTest {
protected:
    AltitudeCommand() {
        gisdata::MakeElevationRaster(home.Drive('c') / "gis" / "dem.tif", gisdata::RasterKind::WholeNumbers);
        home.WriteSettings(Settings(R"(C:\gis\dem.tif)", kUnitKey, kQualifierKey));
    }
    // An altitude row of the sample made before the command runs.
    void AddOldAltitude(const std::string& key, const std::string& value, const char* sample = kSampleOn412) {
        // Values are spliced into the SQL text, so keys and values passed here must hold no quote.
        // The fixed entry date makes ENTRY_DATE IS NOT NULL read as 1, and the changed columns
        // stay NULL.
        Execute("INSERT INTO SAMPLE_DATA VALUES ('" + key + "', '" + value + "', NULL, '" + kQualifierKey + "', '" +
                kUnitKey + "', '" + sample + "', 'TAMSEL0000000001', '2020-01-01 00:00:00.000', NULL, NULL, "
                "'TAMSEL00')");
    }
    // This is the whole line that Lines() records for the overwrite question: the dialog kind, the
    // caption in parentheses, then the text.
    std::string Question() const {
        return "question (Frage): Es gibt bereits mindestens einen Eintrag zur Höhenlage für die \\n\\rausgewählte "
               "Aufnahme. Möchten Sie diese überschreiben?";
    }
};

TEST_F(AltitudeCommand, StoresTheAltitudeAsAMeasurementOfTheSample) {
    AssignAltitude(kSampleOn412);
    // The streamed first line is only evaluated when the expectation fails, that is when the list
    // is not empty, so at(0) does not throw here.
    EXPECT_TRUE(dialogs.dialogs().empty()) << dialogs.Lines().at(0);
    const auto rows = Rows(kAltitudeRows);
    ASSERT_EQ(rows.size(), 1u);
    // The new key is made at run time, so only its width of 16 characters and its prefix are
    // checked. The rest of the expected row is then built around it.
    const std::string key = rows[0].substr(0, 16);
    EXPECT_TRUE(key.starts_with("TAMSEL00")) << key;
    EXPECT_EQ(rows[0], key + "|412|+/- 5%|NBNSYS0000000003|NBNSYS0000000001|TAMSEL00000000S1|TAMSEL0000000001|1|"
                             "NULL|NULL|TAMSEL00");
}

// This sample's position reads -3 from the raster, and its custodian holds a quote. The expected
// row shows both copied into SAMPLE_DATA unchanged.
TEST_F(AltitudeCommand, StoresNegativeValuesAndCustodiansHoldingAQuote) {
    AssignAltitude(kSampleQuoteCustodian);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(Rows("SELECT DATA, CUSTODIAN FROM SAMPLE_DATA"), std::vector<std::string>{"-3|O'SITE"});
}

// The cases fix the order of the checks. Presence is checked first: path, then file, then unit,
// then qualifier, so empty unit and empty qualifier report the unit. Database lookup comes after
// that, and there the qualifier is checked before the unit, so two unknown keys report the
// qualifier.
TEST_F(AltitudeCommand, ReportsMissingOrWrongSettingsBeforeTouchingTheDatabase) {
    // A directory with a .tif name exists but is no file, and it must give the same message as a
    // missing file.
    fs::create_directories(home.Drive('c') / "gis" / "folder.tif");
    struct Case {
        std::string settings;
        std::string message;
    };
    const std::string noPath =
        "Pfad zur Geotiff nicht angegeben.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" den Dateipfad fest.";
    const std::string noFile = "Die angegebene Geotiff-Datei existiert nicht.\n\rBitte verweisen Sie in der Datei "
                               "\"Tamsel.ini\" zu einer existierenden Datei.";
    const std::string noUnit = "Measurement Unit Key nicht angegeben.\n\rBitte legen Sie in der Datei "
                               "\"Tamsel.ini\" den Schlüsselwert fest.";
    const std::string noQualifier = "Measurement Qualifier Key nicht angegeben.\n\rBitte legen Sie in der Datei "
                                    "\"Tamsel.ini\" den Schlüsselwert fest.";
    const std::string unknownQualifier = "Measurement Qualifier Key fehlt der Datenbank.\n\rBitte legen Sie in der "
                                         "Datei \"Tamsel.ini\" einen korrekten Schlüsselwert fest.";
    const std::string unknownUnit = "Measurement Unit Key fehlt der Datenbank.\n\rBitte legen Sie in der Datei "
                                    "\"Tamsel.ini\" einen korrekten Schlüsselwert fest.";
    const Case cases[] = {
        {"", noPath},
        {Settings("", kUnitKey, kQualifierKey), noPath},
        {Settings(R"(C:\gis\missing.tif)", kUnitKey, kQualifierKey), noFile},
        {Settings(R"(C:\gis\folder.tif)", kUnitKey, kQualifierKey), noFile},
        {Settings(R"(C:\gis\dem.tif)", "", ""), noUnit},
        {Settings(R"(C:\gis\dem.tif)", kUnitKey, ""), noQualifier},
        {Settings(R"(C:\gis\dem.tif)", "", kQualifierKey), noUnit},
        {Settings(R"(C:\gis\dem.tif)", "NOSUCHUNIT000001", "NOSUCHQUALIF0001"), unknownQualifier},
        {Settings(R"(C:\gis\dem.tif)", "NOSUCHUNIT000001", kQualifierKey), unknownUnit},
        {Settings(R"(C:\gis\dem.tif)", kUnitKey, "NOSUCHQUALIF0001"), unknownQualifier},
        // keys are used as they stand: a quote breaks no statement, it only matches nothing
        {Settings(R"(C:\gis\dem.tif)", kUnitKey, "X' OR '1'='1"), unknownQualifier},
    };
    for (const auto& c : cases) {
        home.WriteSettings(c.settings);
        // A recorder scoped to the iteration collects only this case's dialogs. Each case must
        // show exactly one plain message.
        DialogRecorder recorder;
        AssignAltitude(kSampleOn412);
        ASSERT_EQ(recorder.dialogs().size(), 1u) << c.settings;
        EXPECT_EQ(recorder.dialogs()[0].text, c.message) << c.settings;
        EXPECT_EQ(recorder.dialogs()[0].kind, port::DialogKind::Message);
    }
    // After all eleven cases the table is still empty, so no settings error got as far as writing.
    EXPECT_TRUE(Rows(kAltitudeRows).empty());
}

TEST_F(AltitudeCommand, ReportsGdalMissingFromTheSearchPath) {
    TempDir empty;
    // The search path holds only an empty folder, so the GDAL tools cannot be found. The command
    // reports that and stores nothing.
    ScopedSearchPath path(empty.str());
    AssignAltitude(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(),
              std::vector<std::string>{"message: GDAL Bibliothek nicht installiert oder Umgebungsvariable nicht gesetzt"});
    EXPECT_TRUE(Rows(kAltitudeRows).empty());
}

TEST_F(AltitudeCommand, ShowsTheConnectionErrorAndWritesNothing) {
    // The fixture's host registration is dropped first, so the registration pointing into a folder
    // that does not exist is the one the command uses.
    registration.reset();
    hostdb::HostSettingsRegistration broken({"Provider=SQLite;Data Source=/nonexistent/folder/host.sqlite", kUserKey});
    AssignAltitude(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while connecting"});
    EXPECT_TRUE(Rows(kAltitudeRows).empty());
}

// The old row stays because the recorded question is answered with its default button.
TEST_F(AltitudeCommand, AsksBeforeReplacingAndKeepsEverythingOnNo) {
    AddOldAltitude("OLD0000000000001", "100");
    AssignAltitude(kSampleOn412);  // no answer queued: the default button, No
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    const port::Dialog& question = dialogs.dialogs()[0];
    EXPECT_EQ(question.kind, port::DialogKind::Question);
    EXPECT_EQ(question.caption, "Frage");
    EXPECT_EQ(question.buttons, port::DialogButtons::YesNo);
    EXPECT_EQ(question.defaultAnswer, port::DialogAnswer::No);
    EXPECT_EQ(dialogs.Lines()[0], Question());
    EXPECT_EQ(Rows("SELECT SAMPLE_DATA_KEY, DATA FROM SAMPLE_DATA"),
              std::vector<std::string>{"OLD0000000000001|100"});
}

// On Yes, both old rows of this sample are deleted and one new 412 row is written. The row of
// kSampleOnNoData proves that the delete is limited to the sample being processed.
TEST_F(AltitudeCommand, ReplacesEveryOldAltitudeOnYes) {
    AddOldAltitude("OLD0000000000001", "100");
    AddOldAltitude("OLD0000000000002", "200");
    AddOldAltitude("OLD0000000000003", "300", kSampleOnNoData);  // another sample keeps its row
    dialogs.QueueAnswer(port::DialogAnswer::Yes);
    AssignAltitude(kSampleOn412);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{Question()});
    EXPECT_EQ(Rows("SELECT SAMPLE_KEY, DATA FROM SAMPLE_DATA ORDER BY SAMPLE_KEY"),
              (std::vector<std::string>{"TAMSEL00000000S1|412", "TAMSEL00000000S2|300"}));
}

// Another user stores the altitude while this press runs, at each of the moments it opens a
// connection in turn (after its check for an existing altitude, too). Whenever that lands, the
// sample ends with one altitude row: a user who was not asked replaces nothing and adds nothing.
TEST_F(AltitudeCommand, AnotherUsersPressInBetweenLeavesOneRow) {
    // Each pass clears the table and installs a host whose callback inserts the other user's row
    // when the n-th connection opens. A pass in which the callback never fired means the command
    // opens fewer than n connections, so every moment has been covered. Five is the upper bound
    // the loop tries.
    for (int moment = 1; moment <= 5; ++moment) {
        Execute("DELETE FROM SAMPLE_DATA");
        registration.reset();
        bool pressed = false;
        const hostdb::HostSettingsRegistration host(
            {hostdb::HostConnectionString(dbPath.string()), kUserKey, [&](int opened) {
                 if (opened == moment) {
                     AddOldAltitude("OTHER00000000001", "412");
                     pressed = true;
                 }
             }});
        DialogRecorder recorder;  // asked only when the other row came first: the default, No
        AssignAltitude(kSampleOn412);
        const auto rows = Rows("SELECT SAMPLE_DATA_KEY, DATA FROM SAMPLE_DATA");
        if (!pressed) {  // every moment has been tried; this press ran alone
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_TRUE(rows[0].ends_with("|412"));
            break;
        }
        // Whether the other row came before the check or after it, it must be the only row. The
        // failure message names the moment and the total number of connections the command opened.
        EXPECT_EQ(rows, std::vector<std::string>{"OTHER00000000001|412"})
            << "the other press at connection " << moment << " of " << host.log().connectionOpenedCalls;
    }
}

// The host makes keys on a connection of its own. The command asks it for the key and the user
// before its write transaction, so the host never waits for the command's lock.
TEST_F(AltitudeCommand, AsksTheHostBeforeItTakesTheWriteLock) {
    // With its own connection, the host would block on a lock held by the command. Two calls and
    // an empty failure list show that both answers arrived before the write began.
    UseHostWithItsOwnConnection();
    AddOldAltitude("OLD0000000000001", "100");
    dialogs.QueueAnswer(port::DialogAnswer::Yes);
    AssignAltitude(kSampleOn412);
    EXPECT_EQ(hostCalls, 2);  // the key, then the user
    EXPECT_EQ(hostCallFailures, std::vector<std::string>{});
    const auto rows = Rows("SELECT DATA FROM SAMPLE_DATA");
    EXPECT_EQ(rows, std::vector<std::string>{"412"});
}

// In every case the overwrite question is answered Yes, yet the old row survives. The old altitude
// is only removed once a usable value has been read. The three cases cover a NoData cell (a
// message), a position outside the raster (no message), and a raster of fractions (a query error
// that quotes the gdallocationinfo call).
TEST_F(AltitudeCommand, KeepsTheOldAltitudeWhenTheToolGivesNone) {
    gisdata::MakeElevationRaster(home.Drive('c') / "gis" / "fractions.tif", gisdata::RasterKind::Fractions);
    struct Case {
        const char* sample;
        const char* raster;
        const char* messageStart;  // "" for: no message after the question
    };
    const Case cases[] = {
        {kSampleOnNoData, R"(C:\gis\dem.tif)", "message: Die Geotiff-Datei hat an der Position der Aufnahme keinen "
                                               "Wert (NoData -9999).\\n\\rEs wurde keine Höhe gespeichert."},
        {kSampleNowhere, R"(C:\gis\dem.tif)", ""},
        {kSampleOn412, R"(C:\gis\fractions.tif)", "message: Fehler in der Abfrage: \\r\\n\"gdallocationinfo"},
    };
    for (const auto& c : cases) {
        Execute("DELETE FROM SAMPLE_DATA");
        AddOldAltitude("OLD0000000000001", "100", c.sample);
        home.WriteSettings(Settings(c.raster, kUnitKey, kQualifierKey));
        DialogRecorder recorder;
        recorder.QueueAnswer(port::DialogAnswer::Yes);
        AssignAltitude(c.sample);
        const auto lines = recorder.Lines();
        // An empty messageStart expects only the question; otherwise the question is followed by
        // one message.
        ASSERT_EQ(lines.size(), std::string(c.messageStart).empty() ? 1u : 2u) << c.sample;
        EXPECT_EQ(lines[0], Question());
        if (lines.size() == 2) {
            EXPECT_TRUE(lines[1].starts_with(c.messageStart)) << lines[1];
        }
        EXPECT_EQ(Rows("SELECT SAMPLE_DATA_KEY, DATA FROM SAMPLE_DATA"),
                  std::vector<std::string>{"OLD0000000000001|100"})
            << c.sample;
    }
}

// A scaled model stores the altitude it means, raw × scale + offset; a value that means no
// whole metre, and the float type's lowest value as NoData, store nothing and keep the old row.
TEST_F(AltitudeCommand, StoresWhatAScaledOrFloatModelMeansAndNothingElse) {
    // Worked cases: 41200 × 0.01 = 412, and 3120 × 0.1 + 100 = 412, so both store 412, as does the
    // float 412.0. But 41250 × 0.01 = 412.5 is no whole metre and stores nothing. The lowest
    // Float32 value declared as NoData is reported with 15 significant digits.
    struct Case {
        const char* cell;  // the one cell under the sample
        const char* type;
        std::vector<std::string> options;
        const char* stored;  // "" for: the old altitude stays
        const char* message;
    };
    const Case cases[] = {
        {"41200", "Int32", {"-a_scale", "0.01"}, "412", ""},
        {"3120", "Int16", {"-a_scale", "0.1", "-a_offset", "100"}, "412", ""},
        {"412.0", "Float32", {}, "412", ""},
        {"41250", "Int32", {"-a_scale", "0.01"}, "",
         "message: Die Geotiff-Datei speichert skalierte Werte (Skalierung 0.01, Versatz 0): der Wert 41250 an der "
         "Position der Aufnahme bedeutet 412.5 m, gespeichert werden nur ganze Meter.\\n\\rEs wurde keine Höhe "
         "gespeichert."},
        {"-3.4028234663852886e+38", "Float32", {"-a_nodata", "-3.4028234663852886e+38"}, "",
         "message: Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData -3.40282346638529e+38)."
         "\\n\\rEs wurde keine Höhe gespeichert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // A one-cell grid with lower-left corner 6.70, 49.35 and cell size 0.05. The sample's
        // position reads this single cell, and the type and options are passed on to the raster
        // creation.
        gisdata::MakeRasterFromAsciiGrid(home.Drive('c') / "gis" / "one.tif",
                                         std::string("ncols 1\nnrows 1\nxllcorner 6.70\nyllcorner 49.35\n"
                                                     "cellsize 0.05\n") + c.cell + "\n",
                                         c.type, c.options);
        home.WriteSettings(Settings(R"(C:\gis\one.tif)", kUnitKey, kQualifierKey));
        Execute("DELETE FROM SAMPLE_DATA");
        AddOldAltitude("OLD0000000000001", "100");
        DialogRecorder recorder;
        recorder.QueueAnswer(port::DialogAnswer::Yes);
        AssignAltitude(kSampleOn412);
        const auto lines = recorder.Lines();
        ASSERT_EQ(lines.size(), std::string(c.message).empty() ? 1u : 2u);
        if (lines.size() == 2) {
            EXPECT_EQ(lines[1], c.message);
        }
        const auto rows = Rows("SELECT DATA FROM SAMPLE_DATA");
        // An empty stored value means the old 100 must still be there.
        EXPECT_EQ(rows, std::vector<std::string>{std::string(c.stored).empty() ? "100" : c.stored});
    }
}

// The trigger aborts only the insert of 412. The delete of the old row must be undone with it, and
// the error still propagates to the caller after the failed statement has been shown.
TEST_F(AltitudeCommand, AFailingInsertIsShownAndTheOldAltitudeComesBack) {
    AddOldAltitude("OLD0000000000001", "100");
    Execute("CREATE TRIGGER refuse_altitude BEFORE INSERT ON SAMPLE_DATA WHEN NEW.DATA = '412' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs.QueueAnswer(port::DialogAnswer::Yes);
    EXPECT_THROW(AssignAltitude(kSampleOn412), db::DatabaseError);
    const auto lines = dialogs.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("message: Fehler in der Abfrage: INSERT INTO sample_data VALUES ('TAMSEL00"))
        << lines[1];
    // The shown statement carries GETDATE() for the entry date and the same keys and custodian
    // that the successful insert stores.
    EXPECT_TRUE(lines[1].ends_with("', '412', '+/- 5%', 'NBNSYS0000000003', 'NBNSYS0000000001', "
                                   "'TAMSEL00000000S1', 'TAMSEL0000000001', GETDATE(), NULL, NULL, 'TAMSEL00')"))
        << lines[1];
    EXPECT_EQ(Rows("SELECT SAMPLE_DATA_KEY, DATA FROM SAMPLE_DATA"), std::vector<std::string>{"OLD0000000000001|100"});
}

// Without a custodian the new row cannot be written. The old row stays even though Yes allowed it
// to be replaced.
TEST_F(AltitudeCommand, ASampleWithoutCustodianFailsWithNothingChanged) {
    AddOldAltitude("OLD0000000000001", "100", kSampleNoCustodian);
    dialogs.QueueAnswer(port::DialogAnswer::Yes);
    EXPECT_THROW(AssignAltitude(kSampleNoCustodian), db::DatabaseError);
    EXPECT_EQ(Rows("SELECT SAMPLE_DATA_KEY, DATA FROM SAMPLE_DATA"), std::vector<std::string>{"OLD0000000000001|100"});
}

TEST_F(AltitudeCommand, ReadsARasterInAFolderWithAwkwardCharacters) {
    // Umlaut, ampersand, dollar, single quotes and percent sign must all reach the tool unchanged
    // inside the path.
    const std::string folder = "Höhe & $HOME 'x' 100%";
    fs::create_directories(home.Drive('c') / folder);
    gisdata::MakeElevationRaster(home.Drive('c') / folder / "dem.tif", gisdata::RasterKind::WholeNumbers);
    home.WriteSettings(Settings("C:\\" + folder + "\\dem.tif", kUnitKey, kQualifierKey));
    AssignAltitude(kSampleOn412);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(Rows("SELECT DATA FROM SAMPLE_DATA"), std::vector<std::string>{"412"});
}

}  // namespace
}  // namespace tamsel::test
