// The sample lookups against the demo host database.
#include "host_fixture.h"

#include "environment/sample_lookups.h"
#include "environment/sample_statements.h"
#include "platform/com/com_error.h"
#include "platform/sqlite/connection_object.h"
#include "platform/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

using test::HostFixture;

// The host's texts with a marker where the key stood between quotes: the key is bound (as a
// Unicode string, as the procedure's N'...' argument was), so a quote in it is no SQL.
TEST(SampleStatements, TheHostsTextsAreExact) {
    EXPECT_EQ(env::kSampleLatStatement.tsql, "Select lat from sample where sample_key = ?");
    EXPECT_EQ(env::kSampleLongStatement.tsql, "Select long from sample where sample_key = ?");
    EXPECT_EQ(env::kSampleDetailsStatement.tsql, "execute usp_SampleDetails_Get ?");
    // Only the lat statement's SQLite text is checked. It must equal its T-SQL text.
    EXPECT_EQ(env::kSampleLatStatement.sqlite, "Select lat from sample where sample_key = ?");
}

// A NULL coordinate reads as -1000, while a stored 0 reads as 0. There are six lookups here, so
// there must be six announced connections, all closed afterwards.
TEST(SampleLookups, ReadCoordinatesWithMinus1000ForNull) {
    HostFixture host;
    EXPECT_DOUBLE_EQ(env::GetSampleLat("TAMSEL0000000001"), 50.5147);
    EXPECT_DOUBLE_EQ(env::GetSampleLong("TAMSEL0000000001"), 9.9536);
    EXPECT_EQ(env::GetSampleLat("TAMSEL0000000005"), env::kMissingCoordinate);
    EXPECT_EQ(env::GetSampleLong("TAMSEL0000000005"), -1000.0);
    // A stored 0 is a position, not a missing one.
    host.Open()->Execute("UPDATE sample SET lat = 0, long = NULL WHERE sample_key = 'TAMSEL0000000004'");
    EXPECT_EQ(env::GetSampleLat("TAMSEL0000000004"), 0.0);
    EXPECT_EQ(env::GetSampleLong("TAMSEL0000000004"), -1000.0);
    EXPECT_EQ(host.log().connectionOpenedCalls, 6) << "one short connection per lookup";
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

// Only the five exact field names, matched with their case, return data. A NULL field and any
// other name both give the empty string.
TEST(SampleLookups, ReadTheFiveDetailFieldsByPosition) {
    HostFixture host;
    struct Case {
        const char* key;
        const char* field;
        std::string value;
    };
    const Case cases[] = {
        {"TAMSEL0000000001", "Location", "Schwarzes Moor"},
        {"TAMSEL0000000001", "Spatial_Ref", "5425/432"},
        {"TAMSEL0000000001", "Spatial_Ref_System", "QQQ"},
        {"TAMSEL0000000001", "Sample_Reference", "17"},
        {"TAMSEL0000000001", "Comment", "Hochmoor mit Karpaten-Birken; Wege stark betreten."},
        {"TAMSEL0000000002", "Spatial_Ref_System", "QYX"},
        {"TAMSEL0000000002", "Sample_Reference", ""},  // NULL
        {"TAMSEL0000000003", "Sample_Reference", "5525/244 (QQQ)"},
        {"TAMSEL0000000004", "Spatial_Ref", "54.1047N, 10.0125E"},
        {"TAMSEL0000000005", "Spatial_Ref_System", ""},  // NULL
        {"TAMSEL0000000006", "Comment", ""},             // NULL
        // Names outside the table, or not written exactly, read nothing.
        {"TAMSEL0000000001", "comment", ""},
        {"TAMSEL0000000001", "Location_Name", ""},
        {"TAMSEL0000000001", "Lat", ""},
        {"TAMSEL0000000001", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(env::GetSampleDetails(c.key, c.field), c.value) << c.key << " " << c.field;
    // rfind at position 0 tests for a prefix, so the comment comes back as the raw RTF.
    EXPECT_EQ(env::GetSampleDetails("TAMSEL0000000002", "Comment").rfind("{\\rtf1", 0), 0u) << "RTF as stored";
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

// A key that matches no sample throws DatabaseError, even when the field name would read nothing.
// Quotes and SQL in the key are bound as data, so they match no row. Every lookup must still
// release everything it opened.
TEST(SampleLookups, AKeyOfNoSampleFailsWithTheDataAccessError) {
    HostFixture host;
    const std::string keys[] = {"NOSUCHSAMPLE0000", "", "TAMSEL0000000001' OR '1' = '1", "O'Brien"};
    for (const std::string& key : keys) {
        EXPECT_THROW(env::GetSampleLat(key), db::DatabaseError) << key;
        EXPECT_THROW(env::GetSampleLong(key), db::DatabaseError) << key;
        EXPECT_THROW(env::GetSampleDetails(key, "Comment"), db::DatabaseError) << key;
        EXPECT_THROW(env::GetSampleDetails(key, "unknown"), db::DatabaseError) << key;
    }
    EXPECT_EQ(sqlite::LiveConnections(), 0);
    EXPECT_EQ(sqlite::LiveConnectionObjects(), 0);
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

TEST(SampleLookups, AKeyWithAQuoteFindsItsSample) {
    HostFixture host;
    // The key's quote is doubled inside the SQL literal, so the stored key holds a single quote,
    // and the bound lookups below must find it unchanged.
    host.Open()->Execute(
        "INSERT INTO sample (SAMPLE_KEY, SAMPLE_REFERENCE, VAGUE_DATE_TYPE, LAT, SAMPLE_TYPE_KEY, SURVEY_EVENT_KEY, "
        "ENTERED_BY, ENTRY_DATE) VALUES ('TAMSEL00000''0009', 'O''Neill', 'U', 51.25, 'NBNSYS0000000001', "
        "'TAMSEL0000000001', 'TAMSEL0000000001', GETDATE())");
    EXPECT_DOUBLE_EQ(env::GetSampleLat("TAMSEL00000'0009"), 51.25);
    EXPECT_EQ(env::GetSampleLong("TAMSEL00000'0009"), -1000.0);
    EXPECT_EQ(env::GetSampleDetails("TAMSEL00000'0009", "Sample_Reference"), "O'Neill");
}

// With no fixture, nothing is registered under the ProgID, so the lookup fails with the COM error
// and leaves no connection open.
TEST(SampleLookups, WithoutAHostTheyFail) {
    EXPECT_THROW(env::GetSampleLat("TAMSEL0000000001"), com::ComError);
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

}  // namespace
}  // namespace tamsel
