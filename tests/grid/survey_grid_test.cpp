// The grid button on a survey, end to end on a real host database: the keys first, then one
// question, then every sample of the survey and no other.
#include "grid/grid_statements.h"
#include "grid/survey_grid.h"
#include "tests/grid/grid_command_fixture.h"

#include "platform/ports/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using grid::AssignSurveyGrid;
using port::DialogAnswer;

const std::string kQuestion =
    "question (Frage): Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\\n\\r"
    "des aktuell ausgewählten Projektes die Rasterreferenzen \\n\\r"
    "im Feld Raster-Ref. Das kann einige Zeit dauern.\\n\\r"
    "Möchten Sie damit fortfahren?";

class SurveyGridTest : public GridCommandTest {
protected:
    SurveyGridTest() {
        AddSample({"TAMSEL00000000S1", 49.87, 8.62, std::nullopt, std::nullopt, "17", "Wiese"});
        AddSample({"TAMSEL00000000S2", 52.52, 13.40, "QYX", "3446/999"});
        AddSample({"TAMSEL00000000S3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "18", "Acker"});
        AddSample({"TAMSEL00000000S4", 48.14, 11.58, std::nullopt, std::nullopt, "6117/232 (QQQ)"});
        AddSample({"TAMSEL00000000S9", 50.93, 6.95, std::nullopt, std::nullopt, "19", "Anderswo",
                   kOtherSurveyKey});
        before = StoredAll();
    }

    std::vector<StoredGrid> StoredAll() const {
        std::vector<StoredGrid> stored;
        for (const char* key : {"TAMSEL00000000S1", "TAMSEL00000000S2", "TAMSEL00000000S3", "TAMSEL00000000S4",
                                "TAMSEL00000000S9"})
            stored.push_back(Stored(key));
        return stored;
    }

    // The survey's sample keys in the order the command's query gives them.
    std::vector<std::string> QueryOrder(const std::string& surveyKey) const {
        std::string query(grid::kSurveySampleKeys.sqlite);
        query.replace(query.find(":keyvalue"), 9, "'" + surveyKey + "'");
        return Rows(query);
    }

    // The samples as the fixture made them.
    std::vector<StoredGrid> before;
};

constexpr const char* kOutsideMany =
    " Aufnahmen liegen außerhalb des Kartenblattrasters im Rastersystem QQQ.\\r\\n"
    "Ihre Rasterreferenzen und Bemerkungen wurden nicht geändert:";

// Samples outside the sheet grid do not stop the run: they are left as they are, reference and
// comment, and one message at the end names them by location and date where they have them,
// else by key, in the order the run met them. The other samples are assigned.
TEST_F(SurveyGridTest, SamplesOutsideTheGridAreLeftAndNamedAtTheEnd) {
    Execute("UPDATE SAMPLE SET LAT = 45.5, LONG = 8.0, SPATIAL_REF_SYSTEM = NULL, LOCATION_NAME = 'Am Bach', "
            "VAGUE_DATE_START = 45424, VAGUE_DATE_END = 45424, VAGUE_DATE_TYPE = 'D' "
            "WHERE SAMPLE_KEY = 'TAMSEL00000000S2'");
    Execute("UPDATE SAMPLE SET LAT = 45.5, LONG = 8.0, SAMPLE_REFERENCE = '18' WHERE SAMPLE_KEY = 'TAMSEL00000000S4'");
    // A sample at a location: the location's preferred name goes before the name on the sample.
    Execute("INSERT INTO LOCATION VALUES ('TAMSEL00000000L1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "'NBNSYS0000000001', 'TAMSEL0000000001', '2019-03-01 10:00:00.000', NULL, NULL, 0, 'TAMSEL00');"
            "INSERT INTO LOCATION_NAME VALUES ('TAMSEL00000000N1', 'Alter Name', 0, 'TAMSEL00000000L1', "
            "'TAMSEL0000000001', '2019-03-01 10:00:00.000', NULL, NULL, 'TAMSEL00');"
            "INSERT INTO LOCATION_NAME VALUES ('TAMSEL00000000N2', 'Mühlenweg', 1, 'TAMSEL00000000L1', "
            "'TAMSEL0000000001', '2019-03-01 10:00:00.000', NULL, NULL, 'TAMSEL00');"
            "INSERT INTO SAMPLE (SAMPLE_KEY, VAGUE_DATE_TYPE, VAGUE_DATE_START, VAGUE_DATE_END, LAT, LONG, "
            "LOCATION_KEY, LOCATION_NAME, SAMPLE_TYPE_KEY, SURVEY_EVENT_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) "
            "VALUES ('TAMSEL00000000S5', 'Y', 45292, 45657, 45.5, 8.0, 'TAMSEL00000000L1', 'am Zaun', "
            "'NBNSYS0000000001', 'TAMSEL00000000E1', 'TAMSEL0000000001', '2019-03-01 10:00:00.000', 'TAMSEL00')");
    const std::vector<StoredGrid> unchanged = StoredAll();
    std::string names;
    for (const std::string& key : QueryOrder(kSurveyKey)) {
        if (key == "TAMSEL00000000S2")
            names += "\\r\\nAm Bach, 12.05.2024";
        else if (key == "TAMSEL00000000S4")
            names += "\\r\\nTAMSEL00000000S4";  // no location, date unknown
        else if (key == "TAMSEL00000000S5")
            names += "\\r\\nMühlenweg, 2024";
    }
    dialogs.QueueAnswer(DialogAnswer::Yes);
    AssignSurveyGrid(kSurveyKey, library);
    EXPECT_EQ(dialogs.Lines(), (std::vector<std::string>{kQuestion, "message: 3" + std::string(kOutsideMany) + names}));
    EXPECT_EQ(Stored("TAMSEL00000000S5"), (StoredGrid{"NULL", "NULL"}));
    EXPECT_EQ(StoredAll(), (std::vector<StoredGrid>{
                               {"6117/232 (QQQ)", "Wiese\r\nAufnahme-Nr.: 17"},
                               unchanged[1],
                               unchanged[2],
                               unchanged[3],
                               unchanged[4],
                           }));
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// One sample is named in the singular; the message names 25 at most and counts the rest.
TEST_F(SurveyGridTest, TheMessageCountsEverySampleItLeft) {
    struct Case {
        int samples;
        std::string head;
        std::string tail;
    };
    const Case cases[] = {
        {1,
         "message: 1 Aufnahme liegt außerhalb des Kartenblattrasters im Rastersystem QQQ.\\r\\n"
         "Ihre Rasterreferenz und ihre Bemerkung wurden nicht geändert:",
         ""},
        {25, "message: 25" + std::string(kOutsideMany), ""},
        {26, "message: 26" + std::string(kOutsideMany), "\\r\\n… und 1 weitere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        Execute("DELETE FROM SAMPLE WHERE SURVEY_EVENT_KEY = 'TAMSEL00000000E3'");
        for (int i = 0; i < c.samples; ++i) {
            const std::string number = std::to_string(100 + i);
            AddSample({"TAMSEL000000X" + number, 45.5, 8.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kEmptySurveyKey});
        }
        std::string names;
        const std::vector<std::string> order = QueryOrder(kEmptySurveyKey);
        for (std::size_t i = 0; i < order.size() && i < 25; ++i)
            names += "\\r\\n" + order[i];
        DialogRecorder recorder;
        recorder.QueueAnswer(DialogAnswer::Yes);
        AssignSurveyGrid(kEmptySurveyKey, library);
        EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{kQuestion, c.head + names + c.tail}));
    }
}

TEST_F(SurveyGridTest, YesAssignsEverySampleOfTheSurvey) {
    dialogs.QueueAnswer(DialogAnswer::Yes);
    AssignSurveyGrid(kSurveyKey, library);
    ASSERT_EQ(dialogs.Lines(), std::vector<std::string>{kQuestion});
    const port::Dialog& question = dialogs.dialogs().front();
    EXPECT_EQ(question.kind, port::DialogKind::Question);
    EXPECT_EQ(question.buttons, port::DialogButtons::YesNoCancel);
    EXPECT_EQ(question.defaultAnswer, DialogAnswer::Yes);
    EXPECT_EQ(StoredAll(), (std::vector<StoredGrid>{
                               {"6117/232 (QQQ)", "Wiese\r\nAufnahme-Nr.: 17"},
                               {"3446/999 (QYX)", "NULL"},
                               {"18", "Acker"},  // no position: left as it was
                               {"7835/322 (QQQ)", "NULL"},
                               before[4],  // another survey's sample
                           }));
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

TEST_F(SurveyGridTest, NoAndCancelChangeNothing) {
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        DialogRecorder recorder;
        recorder.QueueAnswer(answer);
        AssignSurveyGrid(kSurveyKey, library);
        EXPECT_EQ(recorder.Lines(), std::vector<std::string>{kQuestion});
        EXPECT_EQ(StoredAll(), before);
    }
}

TEST_F(SurveyGridTest, SurveyWithoutSamplesStillAsks) {
    AssignSurveyGrid(kEmptySurveyKey, library);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(StoredAll(), before);
}

// Connection and query errors come before the question, and nothing is written.
TEST_F(SurveyGridTest, ConnectionErrorIsShownBeforeAnyQuestion) {
    registration.reset();
    registration = std::make_unique<hostdb::HostSettingsRegistration>(hostdb::HostSettingsOptions{
        hostdb::HostConnectionString((home.path() / "no such folder" / "host.sqlite").string()),
        hostdb::kDemoUserKey});
    AssignSurveyGrid(kSurveyKey, library);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while connecting"});
    EXPECT_EQ(StoredAll(), before);
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

TEST_F(SurveyGridTest, QueryErrorIsShownBeforeAnyQuestion) {
    Execute("ALTER TABLE SURVEY_EVENT RENAME TO SURVEY_EVENT_GONE");
    AssignSurveyGrid(kSurveyKey, library);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while doing query"});
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// Without the library the run ends at the first sample that needs the transformation, after
// one message; samples before it that needed none keep their new references.
TEST_F(SurveyGridTest, MissingLibraryStopsAtTheFirstSampleThatNeedsIt) {
    dialogs.QueueAnswer(DialogAnswer::Yes);
    AssignSurveyGrid(kSurveyKey, missingLibrary);
    EXPECT_EQ(dialogs.Lines(),
              (std::vector<std::string>{kQuestion, "message: GeoDLL32 : Function coordtrans3() not bound "}));
    const std::vector<StoredGrid> after = StoredAll();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
}

// An error in one sample ends the run: the samples before it keep their new references, the
// samples after it stay as they were. The order is the query's own.
TEST_F(SurveyGridTest, ErrorInOneSampleEndsTheRun) {
    // A taken-over reference too long for the reference column: the database refuses it.
    Execute("UPDATE SAMPLE SET SPATIAL_REF = '1234567890123' WHERE SAMPLE_KEY = 'TAMSEL00000000S2'");
    const std::vector<std::string> order = QueryOrder(kSurveyKey);
    ASSERT_EQ(order.size(), 4u);
    ASSERT_NE(order.front(), "TAMSEL00000000S2") << "the failing sample must have samples before it";
    const std::vector<StoredGrid> unchanged = StoredAll();

    dialogs.QueueAnswer(DialogAnswer::Yes);
    EXPECT_THROW(AssignSurveyGrid(kSurveyKey, library), db::DatabaseError);
    bool reachedFailure = false;
    for (const std::string& key : order) {
        SCOPED_TRACE(key);
        const std::size_t index = static_cast<std::size_t>(key.back() - '1');
        if (key == "TAMSEL00000000S2")
            reachedFailure = true;
        if (reachedFailure || key == "TAMSEL00000000S3")  // S3 has no position and never changes
            EXPECT_EQ(Stored(key), unchanged[index]);
        else
            EXPECT_NE(Stored(key), unchanged[index]);
    }
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

}  // namespace
}  // namespace tamsel::test
