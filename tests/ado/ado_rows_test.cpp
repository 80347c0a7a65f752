// Rows through the ADO layer: the first row of a text statement, the key column of the
// prepared query, NULL values, empty row sets, and batches whose first results are row counts.
// The rows come from the ADO double (Wine's ADO returns none), which follows ADO's
// documentation: a statement that returns no rows gives a closed recordset (State
// adStateClosed), NextRecordset moves on to the next result and gives Nothing after the last,
// a row set without rows is open with BOF and EOF both true, and a NULL column reads as VT_NULL.
#include "tests/ado/ado_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using adodouble::ProviderError;
using adodouble::Result;
using adodouble::Value;

constexpr char kNoCurrentRecord[] =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    "record.";
constexpr char kNoRowSet[] = "Operation is not allowed when the object is closed.";

long Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<long>(std::count(calls.begin(), calls.end(), call));
}

TEST_F(AdoTest, TheFirstRowIsReadByColumnPositionWithItsNulls) {
    const std::string sql = "execute usp_SampleDetails_Get N'TAMSEL0000000001'";
    server().Answer(sql, {Result::RowSet({"Sample_Key", "Location", "Lat", "Comment", "Count"},
                                         {{Value::Text("TAMSEL0000000001"), Value::Text("Mühlenweg 3"),
                                           Value::Number(54.3213), Value::Null(), Value::Integer(7)},
                                          {Value::Text("TAMSEL0000000002"), Value::Null(), Value::Number(1),
                                           Value::Text("second"), Value::Integer(8)}})});
    const auto connection = Open();
    const db::Row row = connection->QueryFirstRow(sql);
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0].Text(), "TAMSEL0000000001");
    EXPECT_EQ(row[1].Text(), "Mühlenweg 3");
    EXPECT_DOUBLE_EQ(row[2].AsDouble(), 54.3213);
    EXPECT_TRUE(row[3].IsNull());
    EXPECT_EQ(row[4].AsInteger(), 7);
    EXPECT_EQ(server().calls, (std::vector<std::string>{"Open", "Execute " + sql}));
}

TEST_F(AdoTest, ANullInTheFirstColumn) {
    // The coordinate lookups read column 0: NULL stays NULL (the caller makes it -1000).
    const std::string lat = "Select lat from sample where sample_key = 'TAMSEL0000000009'";
    server().Answer(lat, {Result::RowSet({"lat"}, {{Value::Null()}})});
    // The key column gives "" for NULL and keeps the rows' order.
    server().Answer("SELECT sample_key FROM sample WHERE survey_key = ?",
                    {Result::RowSet({"sample_key"}, {{Value::Text("A")}, {Value::Null()}, {Value::Text("C")}})});
    const auto connection = Open();
    const db::Row row = connection->QueryFirstRow(lat);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row[0].IsNull());
    EXPECT_THROW(row[0].AsDouble(), db::DatabaseError);
    EXPECT_EQ(connection->QueryKeyColumn("SELECT sample_key FROM sample WHERE survey_key = :keyvalue", "S"),
              (std::vector<std::string>{"A", "", "C"}));
}

TEST_F(AdoTest, AnEmptyRowSetHasNoFirstRowAndAnEmptyKeyColumn) {
    server().Answer("Select lat from sample where sample_key = 'NONE'", {Result::RowSet({"lat"}, {})});
    server().Answer("SELECT sample_key FROM sample WHERE survey_key = ?", {Result::RowSet({"sample_key"}, {})});
    const auto connection = Open();
    EXPECT_EQ(DatabaseFailure([&] { connection->QueryFirstRow("Select lat from sample where sample_key = 'NONE'"); }),
              kNoCurrentRecord);
    EXPECT_TRUE(connection->QueryKeyColumn("SELECT sample_key FROM sample WHERE survey_key = :keyvalue", "S").empty());
    // The connection goes on working after the failed read.
    connection->QueryKeyColumn("SELECT sample_key FROM sample WHERE survey_key = :keyvalue", "S");
}

// The same batch through both ways of reading: its results before the first row set are row
// counts (closed recordsets), which are passed over; results after it are not read.
TEST_F(AdoTest, RowCountsBeforeTheFirstRowSetArePassedOver) {
    const ProviderError invalidColumn{"Invalid column name 'lat2'.", "42S22", 207};
    struct Case {
        const char* what;
        std::vector<Result> batch;
        std::vector<std::string> column;  // the key column, and the first row's first value
        const char* failure;              // or the failure of both
        long nextRecordsets;              // how often each way moved on
    };
    const auto rows = [](std::vector<const char*> values) {
        std::vector<std::vector<Value>> result;
        for (const char* value : values)
            result.push_back({Value::Text(value)});
        return Result::RowSet({"line"}, result);
    };
    const Case cases[] = {
        {"a row set alone", {rows({"a", "b"})}, {"a", "b"}, nullptr, 0},
        {"row counts of a temporary table's filling, then the lines",
         {Result::Count(0), Result::Count(12), Result::Count(3), rows({"<html>", "<body>"}), rows({"later"})},
         {"<html>", "<body>"}, nullptr, 3},
        {"a count, then an empty row set", {Result::Count(1), rows({})}, {}, kNoCurrentRecord, 1},
        {"row counts only", {Result::Count(1), Result::Count(2)}, {}, kNoRowSet, 2},
        {"nothing at all", {}, {}, kNoRowSet, 0},
        {"a failure between the counts and the rows", {Result::Count(1), Result::Failure({invalidColumn}), rows({"x"})},
         {}, "Invalid column name 'lat2'.", 1},
        {"a failure after the row set is not read", {Result::Count(1), rows({"x"}), Result::Failure({invalidColumn})},
         {"x"}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().Answer("SELECT line FROM #lines WHERE k = ? ORDER BY nr", c.batch);
        server().Answer("SELECT line FROM #lines WHERE k = 'K' ORDER BY nr", c.batch);
        server().calls.clear();
        const auto connection = Open();
        const auto keyColumn = [&] {
            return connection->QueryKeyColumn("SELECT line FROM #lines WHERE k = :keyvalue ORDER BY nr", "K");
        };
        const auto firstRow = [&] { return connection->QueryFirstRow("SELECT line FROM #lines WHERE k = 'K' ORDER BY nr"); };
        if (c.failure == nullptr) {
            EXPECT_EQ(keyColumn(), c.column);
            EXPECT_EQ(firstRow().at(0).Text(), c.column.at(0));
        } else {
            // An empty row set is a key column without entries, but no first row.
            if (c.failure == kNoCurrentRecord)
                EXPECT_TRUE(keyColumn().empty());
            else
                EXPECT_EQ(DatabaseFailure(keyColumn), c.failure);
            EXPECT_EQ(DatabaseFailure(firstRow), c.failure);
        }
        EXPECT_EQ(Count(server().calls, "NextRecordset") + Count(server().calls, "NextRecordset failed"),
                  2 * c.nextRecordsets);
    }
}

}  // namespace
}  // namespace tamsel::test
