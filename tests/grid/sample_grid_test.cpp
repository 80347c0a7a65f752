// The grid button on one sample, end to end on a real host database: which reference a sample
// gets, how its old reference is kept in the comment, and what is written when it fails.
#include "grid/grid_codes.h"
#include "grid/grid_statements.h"
#include "grid/sample_grid.h"
#include "tests/grid/grid_command_fixture.h"

#include "platform/ports/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using grid::AssignSampleGrid;
using grid::ComputeGridReference;
using grid::WriteSampleGridReference;

constexpr const char* kKey = "TAMSEL00000000S1";
// Darmstadt in WGS 84; the grid's datum lies some 100 m to the north-east.
constexpr double kLat = 49.87;
constexpr double kLon = 8.62;
const std::string kCoordTrans3Message = "message: GeoDLL32 : Function coordtrans3() not bound ";

using SampleGridTest = GridCommandTest;

TEST_F(SampleGridTest, ComputedReferenceFollowsThePreferredSystemReadAtEveryCall) {
    struct Case {
        const char* setting;  // nullptr: no settings file
        const char* reference;
    };
    const Case cases[] = {
        {nullptr, "6117/232 (QQQ)"}, {"QYX", "6117/223 (QYX)"}, {"QQQ", "6117/232 (QQQ)"},
        {"qyx", "6117/232 (QQQ)"},   {"", "6117/232 (QQQ)"},    {"UTM", "6117/232 (QQQ)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no settings file");
        if (c.setting)
            Prefer(c.setting);
        else
            std::filesystem::remove(home.path() / "ADDINS" / "Tamsel.ini");
        EXPECT_EQ(ComputeGridReference(kLat, kLon, library), c.reference);
    }
    EXPECT_TRUE(dialogs.Lines().empty());
}

// Just south of a cell border in WGS 84, north of it in the grid's datum: the code is the one
// of the transformed position.
TEST_F(SampleGridTest, ComputedReferenceIsThatOfTheTransformedPosition) {
    EXPECT_EQ(grid::GetGridCodeQQQ(49.8745, kLon), "6117/232");
    EXPECT_EQ(ComputeGridReference(49.8745, kLon, library), "6117/214 (QQQ)");
}

TEST_F(SampleGridTest, ChoosesTheReferenceBySpatialReferenceSystemAndPosition) {
    struct Case {
        const char* what;
        const char* preferred;
        GridSample sample;
        StoredGrid expected;
    };
    const Case cases[] = {
        {"computed, QQQ", "QQQ", {kKey, kLat, kLon}, {"6117/232 (QQQ)", "NULL"}},
        {"computed, QYX", "QYX", {kKey, kLat, kLon}, {"6117/223 (QYX)", "NULL"}},
        {"QYX taken over whatever is preferred", "QQQ", {kKey, kLat, kLon, "QYX", "6117/999"},
         {"6117/999 (QYX)", "NULL"}},
        {"QQQ taken over whatever is preferred", "QYX", {kKey, kLat, kLon, "QQQ", "6117/111"},
         {"6117/111 (QQQ)", "NULL"}},
        {"a system in lower case is computed", "QYX", {kKey, kLat, kLon, "qqq", "6117/111"},
         {"6117/223 (QYX)", "NULL"}},
        {"another system is computed", "QQQ", {kKey, kLat, kLon, "LTLN", "49.87N, 8.62E"},
         {"6117/232 (QQQ)", "NULL"}},
        {"no latitude", "QQQ", {kKey, std::nullopt, kLon, "QYX", "6117/999", "17", "Wiese"}, {"17", "Wiese"}},
        {"no longitude", "QQQ", {kKey, kLat, std::nullopt, std::nullopt, std::nullopt, "17", "Wiese"},
         {"17", "Wiese"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute("DELETE FROM SAMPLE");
        Prefer(c.preferred);
        AddSample(c.sample);
        EXPECT_TRUE(AssignSampleGrid(kKey, library));
        EXPECT_EQ(Stored(kKey), c.expected);
    }
    EXPECT_TRUE(dialogs.Lines().empty());
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

TEST_F(SampleGridTest, KeepsTheOldReferenceInTheComment) {
    struct Case {
        const char* what;
        std::optional<std::string> oldReference;
        std::optional<std::string> comment;
        std::string expectedComment;
    };
    const Case cases[] = {
        {"plain", "17", "Wiese", "Wiese\r\nAufnahme-Nr.: 17"},
        {"no comment", "17", std::nullopt, "17"},
        {"empty comment", "17", "", "17"},
        {"RTF", "17", "{\\rtf1\\ansi Wiese\\par }", "{\\rtf1\\ansi Wiese\\par Aufnahme-Nr.: 17 \\par }"},
        {"RTF with line breaks and tabs before and after its last brace", "17",
         "{\\rtf1\\ansi {\\b Wiese}\\par\r\n\t }\r\n", "{\\rtf1\\ansi {\\b Wiese}\\par Aufnahme-Nr.: 17 \\par }"},
        {"RTF without a closing brace keeps its text", "17", "{\\rtf1 Wiese", "{\\rtf1 Wiese\r\nAufnahme-Nr.: 17"},
        {"RTF is recognised in lower case only", "17", "{\\RTF1 Wiese}", "{\\RTF1 Wiese}\r\nAufnahme-Nr.: 17"},
        {"quotes in reference and comment", "Nr. 'A'", "O'Briens Wiese", "O'Briens Wiese\r\nAufnahme-Nr.: Nr. 'A'"},
        {"a grid reference is not kept", "6117/232 (QQQ)", "Wiese", "Wiese"},
        {"nor a reference holding a grid system", "alt (QYX) neu", "Wiese", "Wiese"},
        {"a system in lower case is no grid system", "(qqq)", "Wiese", "Wiese\r\nAufnahme-Nr.: (qqq)"},
        {"an empty reference is not kept", "", "Wiese", "Wiese"},
        {"nor a missing one", std::nullopt, "Wiese", "Wiese"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute("DELETE FROM SAMPLE");
        AddSample({kKey, kLat, kLon, std::nullopt, std::nullopt, c.oldReference, c.comment});
        WriteSampleGridReference("6117/232 (QQQ)", kKey);
        EXPECT_EQ(Stored(kKey), (StoredGrid{"6117/232 (QQQ)", c.expectedComment}));
    }
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// Comments and old references of any text reach the database whole: on SQL Server a backslash
// right before a line break inside a literal vanished with the break ("unter C:\Fotos\" lost its
// line end), a joined literal was cut at 8,000 bytes and a NUL ended the text. The values are
// bound now; here they go through real SQLite bindings.
TEST_F(SampleGridTest, CommentsAndReferencesOfAnyTextArriveWhole) {
    std::string longComment(20000, 'x');
    longComment.replace(9000, 4, std::string("\\\r\n\0", 4));  // a backslash at a line end, then a NUL
    longComment.replace(12000, 2, "\\\n");
    struct Case {
        const char* what;
        std::string oldReference;
        std::string comment;
        std::string expected = "";  // "": the comment, CR LF and the label
    };
    const Case cases[] = {
        {"a path ending in a backslash before the label's line break", "17", "Fotos unter C:\\Fotos\\"},
        {"an RTF line ending in a backslash", "17", "{\\rtf1\\ansi Pfad C:\\\r\nWiese\\par\r\n}",
         "{\\rtf1\\ansi Pfad C:\\\r\nWiese\\par Aufnahme-Nr.: 17 \\par }"},
        {"a backslash before LF alone", "17", "a\\\nb"},
        {"an old reference ending in a backslash", "C:\\F\\", "Wiese"},
        {"an old reference with a backslash and a line break", "a\\\r\nb", ""},
        {"quotes", "O'Neil", "'Wiese' ''"},
        {"a NUL", "17", std::string("abc\0def", 7)},
        {"characters beyond the ANSI code page", "Nr. Ω", "Größe 𝄞 Ω €"},
        {"20,000 characters with a backslash at a line end and a NUL in the middle", "17", longComment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute("DELETE FROM SAMPLE");
        AddSample({kKey, kLat, kLon});
        db::OpenConnection(hostdb::HostConnectionString(dbPath.string()))
            ->Execute("UPDATE SAMPLE SET SAMPLE_REFERENCE = ?, COMMENT = ? WHERE SAMPLE_KEY = ?",
                      {c.oldReference, c.comment, kKey});
        ASSERT_TRUE(AssignSampleGrid(kKey, library));
        const std::string expected = !c.expected.empty() ? c.expected
                                     : c.comment.empty() ? c.oldReference
                                                         : c.comment + "\r\nAufnahme-Nr.: " + c.oldReference;
        EXPECT_EQ(Stored(kKey), (StoredGrid{"6117/232 (QQQ)", expected}));
    }
}

TEST_F(SampleGridTest, SecondRunAddsNothingToTheComment) {
    AddSample({kKey, kLat, kLon, std::nullopt, std::nullopt, "17", "Wiese"});
    ASSERT_TRUE(AssignSampleGrid(kKey, library));
    ASSERT_TRUE(AssignSampleGrid(kKey, library));
    EXPECT_EQ(Stored(kKey), (StoredGrid{"6117/232 (QQQ)", "Wiese\r\nAufnahme-Nr.: 17"}));
}

// Another user's press of the grid button finishes while this one runs, at each of the moments
// this one opens a connection in turn (between the lookup of the reference and that of the
// comment, too). Whenever it lands, the old reference reaches the comment once: the write
// decides from what the sample holds under its lock.
TEST_F(SampleGridTest, AnotherUsersPressInBetweenLeavesWhatOnePressLeaves) {
    const StoredGrid once{"6117/232 (QQQ)", "K6\r\nAufnahme-Nr.: R6"};
    for (int moment = 1; moment <= 10; ++moment) {
        Execute("DELETE FROM SAMPLE");
        AddSample({kKey, kLat, kLon, std::nullopt, std::nullopt, "R6", "K6"});
        registration.reset();
        const hostdb::HostSettingsRegistration host(
            {hostdb::HostConnectionString(dbPath.string()), hostdb::kDemoUserKey, [&](int opened) {
                 if (opened == moment)
                     Execute("UPDATE SAMPLE SET SAMPLE_REFERENCE = '6117/232 (QQQ)', "
                             "COMMENT = 'K6' || char(13, 10) || 'Aufnahme-Nr.: R6'");
             }});
        ASSERT_TRUE(AssignSampleGrid(kKey, library));
        EXPECT_EQ(Stored(kKey), once) << "the other press at connection " << moment << " of "
                                      << host.log().connectionOpenedCalls;
    }
}

TEST_F(SampleGridTest, KeyWithAQuoteReachesOnlyItsSample) {
    const std::string quoteKey = "TAMSEL00000'00S2";
    AddSample({kKey, kLat, kLon, std::nullopt, std::nullopt, "17", "Wiese"});
    AddSample({quoteKey, kLat, kLon, std::nullopt, std::nullopt, "18", "Acker"});
    ASSERT_TRUE(AssignSampleGrid(quoteKey, library));
    EXPECT_EQ(Stored(quoteKey), (StoredGrid{"6117/232 (QQQ)", "Acker\r\nAufnahme-Nr.: 18"}));
    EXPECT_EQ(Stored(kKey), (StoredGrid{"17", "Wiese"}));
}

// A position outside the sheet grid gives the out-of-range text, which the host's reference
// column (15 characters) cannot take with its system: the sample is left as it is, its comment
// too, and the user is told so once; nothing reaches the database as an error. A position
// inside the grid next to it is written.
TEST_F(SampleGridTest, PositionOutsideTheGridLeavesTheSampleAndSaysSo) {
    struct Case {
        const char* preferred;
        double lat;
        double lon;
        const char* message;  // nullptr: written
    };
    const Case cases[] = {
        {"QQQ", 45.5, 8.0,
         "message: Die Position der Aufnahme liegt außerhalb des Kartenblattrasters im Rastersystem QQQ.\\r\\n"
         "Rasterreferenz und Bemerkung der Aufnahme wurden nicht geändert."},
        {"QYX", 45.5, 8.0,
         "message: Die Position der Aufnahme liegt außerhalb des Kartenblattrasters im Rastersystem QYX.\\r\\n"
         "Rasterreferenz und Bemerkung der Aufnahme wurden nicht geändert."},
        {"QQQ", kLat, kLon, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preferred) + " " + std::to_string(c.lat));
        DialogRecorder recorder;
        Execute("DELETE FROM SAMPLE");
        Prefer(c.preferred);
        AddSample({kKey, c.lat, c.lon, std::nullopt, std::nullopt, "17", "Wiese"});
        EXPECT_TRUE(AssignSampleGrid(kKey, library));
        if (c.message) {
            EXPECT_EQ(ComputeGridReference(c.lat, c.lon, library), std::string("Außerhalb des Bereichs (") + c.preferred + ")");
            EXPECT_EQ(recorder.Lines(), std::vector<std::string>{c.message});
            EXPECT_EQ(recorder.dialogs().front().kind, port::DialogKind::Message);
            EXPECT_EQ(Stored(kKey), (StoredGrid{"17", "Wiese"}));
        } else {
            EXPECT_TRUE(recorder.Lines().empty());
            EXPECT_EQ(Stored(kKey), (StoredGrid{"6117/232 (QQQ)", "Wiese\r\nAufnahme-Nr.: 17"}));
        }
    }
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// A reference the column refuses for another reason (a taken-over spatial reference too long
// for it) still fails as a database error, and the comment stays as it was too: both or neither.
TEST_F(SampleGridTest, RefusedReferenceLeavesTheCommentAsItWas) {
    AddSample({kKey, kLat, kLon, "QQQ", "1234567890123", "17", "Wiese"});
    EXPECT_THROW(AssignSampleGrid(kKey, library), db::DatabaseError);
    EXPECT_THROW(AssignSampleGrid(kKey, library), db::DatabaseError);
    EXPECT_EQ(Stored(kKey), (StoredGrid{"17", "Wiese"}));
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

TEST_F(SampleGridTest, SampleThatDoesNotExistFails) {
    EXPECT_THROW(AssignSampleGrid("TAMSEL0000000XXX", library), db::DatabaseError);
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// Without the library the placeholder speaks once and nothing is written; a reference that is
// taken over needs no transformation and is still written.
TEST_F(SampleGridTest, MissingLibraryWritesNothingThatNeedsIt) {
    AddSample({kKey, kLat, kLon, std::nullopt, std::nullopt, "17", "Wiese"});
    EXPECT_FALSE(AssignSampleGrid(kKey, missingLibrary));
    EXPECT_EQ(Stored(kKey), (StoredGrid{"17", "Wiese"}));
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{kCoordTrans3Message});
    EXPECT_EQ(ComputeGridReference(kLat, kLon, missingLibrary), std::nullopt);

    const std::string takenOver = "TAMSEL00000000S2";
    AddSample({takenOver, kLat, kLon, "QYX", "6117/223", "17", "Wiese"});
    EXPECT_TRUE(AssignSampleGrid(takenOver, missingLibrary));
    EXPECT_EQ(Stored(takenOver), (StoredGrid{"6117/223 (QYX)", "Wiese\r\nAufnahme-Nr.: 17"}));
}

// The process's own slots, as the module's load binds them, serve the one-argument command.
TEST_F(SampleGridTest, CommandUsesTheLibraryBoundAtLoad) {
    grid::BindGeoDll();
    AddSample({kKey, kLat, kLon});
    AssignSampleGrid(std::string(kKey));
    EXPECT_EQ(Stored(kKey).reference, "6117/232 (QQQ)");
}

// The host's texts, with a marker "?" where a value stood between quotes; the values are bound.
TEST(GridStatements, TSqlTextsAreTheHostsOwnWithMarkers) {
    EXPECT_EQ(grid::kUpdateSampleComment.tsql, "update sample set comment = ? where sample_key = ?");
    EXPECT_EQ(grid::kUpdateSampleReference.tsql, "update sample set sample_reference = ? where sample_key = ?");
    // read inside the writing transaction; the row keeps an update lock until it ends
    EXPECT_EQ(grid::kLockSampleReferenceAndComment.tsql,
              "select sample_reference, comment from sample with (updlock, holdlock) where sample_key = ?");
    EXPECT_EQ(grid::kSurveySampleKeys.tsql,
              "select sa.sample_key from survey sv\r\njoin survey_event se on sv.survey_key = se.survey_key\r\n"
              "join sample sa on sa.survey_event_key = se.survey_event_key\r\nwhere sv.survey_key = :keyvalue");
}

}  // namespace
}  // namespace tamsel::test
