// The key marker and the SQLite batch as the Windows data layers hand them to a provider,
// checked against SQLite itself and against the real report batch.
#include "platform/dataaccess/sql_batch.h"

#include "host/hostdb/demo_data.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_schema.h"
#include "platform/ports/database.h"
#include "platform/sqlite/dialect_functions.h"
#include "platform/sqlite/sqlite_handles.h"
#include "report/report_batch.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace tamsel::dataaccess {
namespace {

using db::Dialect;

// Each case holds the input SQL, its dialect, the text expected after replacement and how many
// markers became "?".
struct MarkerCase {
    const char* name;
    Dialect dialect;
    const char* sql;
    const char* expected;
    int markers;
};

const MarkerCase kMarkerCases[] = {
    {"plain", Dialect::TSql, "select x from t where k = :keyvalue", "select x from t where k = ?", 1},
    {"at the end of a line", Dialect::TSql, "where k=:keyvalue\r\nand 1=1", "where k=?\r\nand 1=1", 1},
    {"twice", Dialect::SQLite, "select :keyvalue, :keyvalue;", "select ?, ?;", 2},
    {"in a string", Dialect::TSql, "select ':keyvalue', :keyvalue", "select ':keyvalue', ?", 1},
    {"in a Unicode string", Dialect::TSql, "select N'a '':keyvalue'' b'", "select N'a '':keyvalue'' b'", 0},
    {"in a quoted name", Dialect::TSql, "select 1 as \":keyvalue\", [x:keyvalue]]y] from t",
     "select 1 as \":keyvalue\", [x:keyvalue]]y] from t", 0},
    {"in a SQLite back-quoted name", Dialect::SQLite, "select 1 as `:keyvalue`", "select 1 as `:keyvalue`", 0},
    {"in a line comment", Dialect::TSql, "-- :keyvalue\nselect :keyvalue", "-- :keyvalue\nselect ?", 1},
    {"in a block comment", Dialect::SQLite, "/* :keyvalue */ select :keyvalue", "/* :keyvalue */ select ?", 1},
    {"T-SQL nests block comments", Dialect::TSql, "/* /* */ :keyvalue */ select 1", "/* /* */ :keyvalue */ select 1", 0},
    {"SQLite does not", Dialect::SQLite, "/* /* */ :keyvalue", "/* /* */ ?", 1},
    {"a longer name", Dialect::TSql, "select :keyvalue2, :keyvalue_x, :keyvalues", "select :keyvalue2, :keyvalue_x, :keyvalues", 0},
    {"part of a name", Dialect::TSql, "select a:keyvalue, a::keyvalue", "select a:keyvalue, a::keyvalue", 0},
    {"another case", Dialect::TSql, "select :KeyValue", "select :KeyValue", 0},
    {"followed by an operator", Dialect::SQLite, "select :keyvalue||'x'", "select ?||'x'", 1},
    {"an unclosed string keeps the rest", Dialect::TSql, "select ':keyvalue", "select ':keyvalue", 0},
};

// The count matters beside the text, since it tells the caller how many positional parameters to
// bind.
TEST(KeyMarker, ReplacedOnlyWhereItIsCode) {
    for (const MarkerCase& c : kMarkerCases) {
        const MarkedStatement marked = ReplaceKeyMarker(c.sql, c.dialect);
        EXPECT_EQ(marked.text, c.expected) << c.name;
        EXPECT_EQ(marked.markerCount, c.markers) << c.name;
    }
}

// Every report batch, for both flags and both dialects, has exactly one live marker. find
// returning npos also proves that no ":keyvalue" is left anywhere, not even inside strings or
// comments.
TEST(KeyMarker, ReportBatchesHoldItOnceInBothDialects) {
    for (const Dialect dialect : {Dialect::TSql, Dialect::SQLite}) {
        for (const int flag : {0, 1}) {
            const MarkedStatement marked = ReplaceKeyMarker(report::ReportBatch(dialect, flag), dialect);
            EXPECT_EQ(marked.markerCount, 1) << static_cast<int>(dialect) << " " << flag;
            EXPECT_EQ(marked.text.find(":keyvalue"), std::string::npos);
        }
    }
}

// SQLite's own reading of a batch: how many statements it prepares.
int SqliteStatementCount(sqlite3* db, const std::string& sql) {
    int count = 0;
    const char* tail = sql.c_str();
    // sqlite3_prepare_v2 moves tail past each statement it reads. SQLITE_OK with a null handle
    // means only spaces or comments were read, so nothing is counted then.
    while (*tail != '\0') {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, -1, &raw, &tail);
        // Wrapping the handle before rc is checked finalizes it on the error path too.
        sqlite::UniqueStatement statement(raw);
        if (rc != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        // Returning -1 makes the caller's count comparison fail as well.
        if (rc != SQLITE_OK)
            return -1;
        if (statement)
            ++count;
    }
    return count;
}

// Each piece is exactly one complete statement for SQLite, and there are as many as SQLite
// finds in the whole batch.
void ExpectSplitAsSqliteReadsIt(sqlite3* db, const std::string& batch) {
    // The number of pieces must equal the statements SQLite itself prepares from the whole batch.
    const std::vector<std::string> pieces = SplitSqliteBatch(batch);
    EXPECT_EQ(static_cast<int>(pieces.size()), SqliteStatementCount(db, batch)) << batch;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(SqliteStatementCount(db, piece), 1) << piece;
        // The appended newline ends any trailing line comment, so the ";" counts. sqlite3_complete
        // is then true only if the piece leaves no string, comment or trigger body open.
        EXPECT_TRUE(sqlite3_complete((piece + "\n;").c_str())) << piece;
    }
}

class SqliteBatch : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db_.reset(raw);
        // Column names with ";" inside double quotes and brackets let the batches quote them. The
        // log table gives the trigger bodies something to insert into.
        ASSERT_EQ(sqlite3_exec(db_.get(), "create table t(a, \"b;c\", [d;e]); create table log(x)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    sqlite::UniqueDatabase db_;
};

TEST_F(SqliteBatch, SplitsWhereSqliteEndsAStatement) {
    // The batches cover empty statements, semicolons inside comments, strings and quoted names,
    // and trigger bodies whose inner semicolons do not end the statement. They also use "end" as a
    // string and as part of a name, where it closes nothing.
    const std::vector<std::string> batches = {
        "select 1",
        "select 1; select 2;",
        ";; select 1 ;  ; -- only a comment;\n /* and ; another */ ;",
        "insert into t values ('a;b', 'it''s;', 3); select \"b;c\", [d;e] from t",
        "select `a;b` from (select 1 as `a;b`); select 2 -- end; not a statement",
        "create trigger tr after insert on t begin insert into log values (1); insert into log values (2); end; "
        "select 1",
        "CREATE TEMP TRIGGER tr2 AFTER INSERT ON t BEGIN SELECT 'end;'; DELETE FROM log; END; insert into t values (1,2,3)",
        "select 'end'; select 1 as end_; select /* ; */ 3",
    };
    for (const std::string& batch : batches)
        ExpectSplitAsSqliteReadsIt(db_.get(), batch);
    // A last statement without ";" is still a piece. Semicolons and comments alone give none.
    EXPECT_EQ(SplitSqliteBatch("select 1; select 2").size(), 2U);
    EXPECT_EQ(SplitSqliteBatch(" ; -- nothing\n").size(), 0U);
}

TEST_F(SqliteBatch, UnclosedTextIsLeftForTheProviderToRefuse) {
    // The split stops at the first ";" outside text. Everything after it, open string included,
    // becomes the last piece.
    const std::vector<std::string> pieces = SplitSqliteBatch("select 1; select 'open; select 2");
    ASSERT_EQ(pieces.size(), 2U);
    // The piece keeps its leading space and the rest of the text unchanged, so preparing it fails
    // on the open string.
    EXPECT_EQ(pieces[1], " select 'open; select 2");
}

// The host's own schema and data scripts split and run statement by statement make the same
// database as the scripts run whole.
TEST(HostScripts, RunPieceByPiece) {
    sqlite3* fresh = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &fresh), SQLITE_OK);
    sqlite::UniqueDatabase db(fresh);
    for (const std::string& script : {hostdb::HostSchemaSql(), hostdb::HostReferenceDataSql(), hostdb::DemoDataSql()}) {
        for (const std::string& piece : SplitSqliteBatch(script)) {
            char* message = nullptr;
            // Each piece runs alone against the in-memory database. The first failing piece stops
            // the test with SQLite's message.
            const int rc = sqlite3_exec(db.get(), piece.c_str(), nullptr, nullptr, &message);
            sqlite::UniqueSqliteText owned(message);
            ASSERT_EQ(rc, SQLITE_OK) << (owned ? owned.get() : "") << " in " << piece;
        }
    }
    test::TempDir dir;
    const std::string whole = dir.str() + "/whole.db";
    hostdb::CreateDemoDatabase(whole);
    // Gives the first column of the first row, or -1 when the query yields no row.
    const auto count = [](sqlite3* handle, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr);
        sqlite::UniqueStatement statement(raw);
        return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int(raw, 0) : -1;
    };
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(whole.c_str(), &raw), SQLITE_OK);
    sqlite::UniqueDatabase reference(raw);
    // Comparing the schema object count and three table row counts shows the piecewise run built
    // the same database as CreateDemoDatabase.
    for (const char* sql : {"select count(*) from sqlite_master", "select count(*) from sample",
                            "select count(*) from taxon_occurrence", "select count(*) from last_key"})
        EXPECT_EQ(count(db.get(), sql), count(reference.get(), sql)) << sql;
}

// The report batch in the SQLite dialect, split, with its markers bound by position and its
// row sets walked as the ODBC layer walks them, returns the page that the SQLite layer returns.
TEST(ReportBatchPieces, GiveTheSamePageAsTheWholeBatch) {
    test::TempDir dir;
    const std::string path = dir.str() + "/host.db";
    hostdb::CreateDemoDatabase(path);
    const auto connection = db::OpenConnection(hostdb::HostConnectionString(path));
    const std::string key = connection->QueryFirstRow("select min(sample_key) from sample")[0].Text();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite::UniqueDatabase db(raw);
    ASSERT_EQ(sqlite::RegisterDialectFunctions(db.get()), SQLITE_OK);
    // This enables extension loading for the C API call below only. The batch needs the dialect
    // functions and the host extension on this raw connection.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    ASSERT_EQ(sqlite3_load_extension(db.get(), hostdb::HostExtensionPath().c_str(), nullptr, nullptr), SQLITE_OK);

    for (const int flag : {0, 1}) {
        const std::string batch = report::ReportBatch(Dialect::SQLite, flag);
        // The expected page comes from the port's connection running the whole batch with the key.
        const std::vector<std::string> expected = connection->QueryKeyColumn(batch, key);
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> page;
        bool rowSetSeen = false;
        for (const std::string& piece : SplitSqliteBatch(batch)) {
            const MarkedStatement marked = ReplaceKeyMarker(piece, Dialect::SQLite);
            sqlite3_stmt* rawStatement = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db.get(), marked.text.c_str(), -1, &rawStatement, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db.get());
            sqlite::UniqueStatement statement(rawStatement);
            // Every "?" from the replacement must be a parameter SQLite sees, or binding by
            // position would shift.
            ASSERT_EQ(sqlite3_bind_parameter_count(rawStatement), marked.markerCount);
            // Each position gets the same key, since every marker stands for it.
            for (int i = 1; i <= marked.markerCount; ++i)
                sqlite3_bind_text(rawStatement, i, key.c_str(), -1, sqlite::Transient());
            // Only the first statement that returns columns fills the page. Later row sets are
            // stepped through and ignored, and statements without columns still run to the end.
            const bool wanted = !rowSetSeen && sqlite3_column_count(rawStatement) > 0;
            rowSetSeen = rowSetSeen || wanted;
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(rawStatement)) == SQLITE_ROW) {
                if (wanted) {
                    const auto* text = sqlite3_column_text(rawStatement, 0);
                    // A NULL first column becomes an empty string in the page.
                    page.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
                }
            }
            // rc must end as SQLITE_DONE, so an error partway is not taken for the end of rows.
            ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db.get());
        }
        EXPECT_EQ(page, expected) << flag;
    }
}

}  // namespace
}  // namespace tamsel::dataaccess
