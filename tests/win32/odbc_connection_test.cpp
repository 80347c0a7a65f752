// The ODBC layer under Wine: Wine's odbc32, the i386 unixODBC and the SQLite ODBC driver on
// real SQLite files, with the host's functions loaded into the driver.
#include "platform/win32/odbc_connection.h"

#include "platform/ports/database.h"
#include "report/report_batch.h"
#include "tests/support/awkward_values.h"
#include "tests/win32/odbc_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using db::DatabaseError;

class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.unix() + "/t.db";
        const auto connection = db::OpenConnection(SqliteOdbcString(path_, true));
        connection->Execute(
            "CREATE TABLE t (k CHAR(16) PRIMARY KEY, txt VARCHAR(100), num FLOAT, whole INT, note TEXT); "
            "INSERT INTO t VALUES ('A', 'x', 0.1, 7, NULL); "
            "INSERT INTO t VALUES ('B', '', 1e300, -5, 'ÄÖÜß €');");
    }
    std::unique_ptr<db::Connection> Open() const { return db::OpenConnection(SqliteOdbcString(path_)); }
    std::string Count(const std::string& where) const {
        return Open()->QueryFirstRow("SELECT count(*) FROM t WHERE " + where)[0].Text();
    }

    UnixTempDir dir_;
    std::string path_;
};

TEST_F(OdbcSqlite, SpeaksSqliteAndReadsFieldsAsTheEmbeddedLayerDoes) {
    const auto connection = Open();
    EXPECT_EQ(connection->GetDialect(), db::Dialect::SQLite);
    ASSERT_NE(connection->ComObject(), nullptr);

    const db::Row a = connection->QueryFirstRow("SELECT k, txt, num, whole, note FROM t WHERE k = 'A'");
    ASSERT_EQ(a.size(), 5U);
    EXPECT_EQ(a[0].Text(), "A");
    EXPECT_EQ(a[1].Text(), "x");
    EXPECT_EQ(a[2].Text(), "0.1");
    EXPECT_EQ(a[2].AsDouble(), 0.1);
    EXPECT_EQ(a[3].AsInteger(), 7);
    EXPECT_TRUE(a[4].IsNull());

    const db::Row b = connection->QueryFirstRow("SELECT txt, num, whole, note FROM t WHERE k = 'B'");
    EXPECT_FALSE(b[0].IsNull());  // an empty text is not NULL
    EXPECT_EQ(b[0].Text(), "");
    EXPECT_EQ(b[1].Text(), "1e+300");
    EXPECT_EQ(b[2].Text(), "-5");
    EXPECT_EQ(b[3].Text(), "ÄÖÜß €");
}

TEST_F(OdbcSqlite, TextsOfAnyLengthAndOutsideTheAnsiCodePage) {
    const auto connection = Open();
    const std::string longText(10000, 'q');
    // Characters of the Basic Multilingual Plane go through statement texts; the SQLite ODBC
    // driver garbles the surrogate pairs of the planes above in a statement's text (not in a
    // bound parameter, nor in a value read).
    const std::string unicode = "Ωμέγα Łódź ₤ あ";
    const std::string beyond = "𝄞 music";
    connection->Execute("INSERT INTO t (k, note) VALUES ('L', '" + longText + unicode + "')");
    const std::string read = connection->QueryFirstRow("SELECT note FROM t WHERE k = 'L'")[0].Text();
    EXPECT_TRUE(read == longText + unicode) << read.size() << " bytes ending in " << read.substr(read.size() - 40);
    EXPECT_EQ(connection->QueryFirstRow("SELECT '" + unicode + "'")[0].Text(), unicode);
    EXPECT_EQ(connection->QueryKeyColumn("SELECT :keyvalue", beyond), std::vector<std::string>{beyond});
    connection->QueryKeyColumn("INSERT INTO t (k, note) VALUES ('M', :keyvalue); SELECT 1", longText + beyond);
    EXPECT_TRUE(connection->QueryFirstRow("SELECT note FROM t WHERE k = 'M'")[0].Text() == longText + beyond);
}

TEST_F(OdbcSqlite, KeyQueryWalksPastRowCountsToTheFirstRowSet) {
    const auto connection = Open();
    const std::string batch =
        "CREATE TEMP TABLE w (line INT, text VARCHAR(50));\r\n"
        "INSERT INTO w SELECT 1, txt FROM t WHERE k = :keyvalue;\r\n"
        "INSERT INTO w VALUES (2, ':keyvalue'), (3, NULL);\r\n"
        "SELECT text FROM w ORDER BY line;\r\n"
        "SELECT 'not read';\r\n"
        "DROP TABLE w";
    EXPECT_EQ(connection->QueryKeyColumn(batch, "A"), (std::vector<std::string>{"x", ":keyvalue", ""}));
    // The temporary table is gone: the statements after the row set ran too.
    EXPECT_EQ(connection->QueryKeyColumn(batch, "B"), (std::vector<std::string>{"", ":keyvalue", ""}));
}

TEST_F(OdbcSqlite, KeyIsBoundNotPlacedIntoTheText) {
    const auto connection = Open();
    const std::string keys[] = {"O'Brien'; DROP TABLE t; --", "Ä€Ω𝄞", "", std::string("nul\0inside", 10)};
    for (const std::string& key : keys) {
        const std::vector<std::string> values = connection->QueryKeyColumn("SELECT :keyvalue || '|'", key);
        ASSERT_EQ(values.size(), 1U);
        // A NUL may end the text at the driver; nothing else changes it.
        EXPECT_EQ(values[0], key.substr(0, key.find('\0')) + "|") << key;
    }
    EXPECT_EQ(Count("1 = 1"), "2");
}

// Values bound to the markers "?" in order, each as a Unicode string with its length: longer
// ones than 4,000 characters as SQL_WLONGVARCHAR. Each reaches the database whole, except that
// the SQLite ODBC driver ends a text at a NUL (SQL Server's drivers do not).
TEST_F(OdbcSqlite, BoundValuesArriveWhole) {
    const auto connection = Open();
    connection->Execute("CREATE TABLE v (k TEXT PRIMARY KEY, v TEXT)");
    int row = 0;
    for (const auto& [what, value] : AwkwardValues()) {
        SCOPED_TRACE(what);
        const std::string key = "K" + std::to_string(++row);
        connection->Execute("INSERT INTO v VALUES (?, ?)", {key, value});
        const db::Row read = connection->QueryFirstRow("SELECT v FROM v WHERE k = ?", {key});
        EXPECT_EQ(read.at(0).TextOrEmpty(), value.substr(0, value.find('\0')));
    }
    EXPECT_EQ(connection->QueryFirstRow("SELECT ? || ?", {"a", "b"})[0].Text(), "ab");
    EXPECT_THROW(connection->QueryFirstRow("SELECT ?", {"a", "b"}), DatabaseError);
}

TEST_F(OdbcSqlite, FailuresAreDatabaseErrorsWithTheDriversText) {
    const auto connection = Open();
    struct Case {
        const char* sql;
        const char* text;
    };
    const Case cases[] = {
        {"SELEC 1", "syntax error"},
        {"SELECT * FROM sample", "no such table: sample"},
        {"SELECT RAISE_ERROR('Subquery returned more than 1 value.')", "Subquery returned more than 1 value."},
    };
    for (const Case& c : cases) {
        try {
            connection->QueryKeyColumn(c.sql, "A");
            ADD_FAILURE() << c.sql;
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(connection->QueryKeyColumn("DELETE FROM t WHERE k = :keyvalue", "none"), DatabaseError);
    EXPECT_THROW(connection->QueryFirstRow("SELECT k FROM t WHERE k = 'none'"), DatabaseError);
    EXPECT_THROW(connection->QueryFirstRow("UPDATE t SET txt = txt"), DatabaseError);
    // A failing statement in the middle of a batch stops it there.
    EXPECT_THROW(connection->Execute("UPDATE t SET whole = 1; INSERT INTO nowhere VALUES (1); UPDATE t SET whole = 2"),
                 DatabaseError);
    EXPECT_EQ(Count("whole = 1"), "2");
}

// Another user's write lock: the write fails with the driver's text after a short wait, as
// in the embedded layer, not after the driver's own 100 s, which would hold the user's window
// that long. The bound is no speed target: far above the wait, far below the driver's default.
TEST_F(OdbcSqlite, AnotherUsersWriteLockFailsSoonWithTheDriversText) {
    const auto holder = Open();
    holder->Execute("BEGIN IMMEDIATE");
    const auto connection = Open();
    const auto started = std::chrono::steady_clock::now();
    try {
        db::Transaction transaction(*connection);
        connection->Execute("UPDATE t SET whole = 1");
        transaction.Commit();
        ADD_FAILURE() << "wrote past another user's lock";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("database is locked"), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    holder->Execute("ROLLBACK");
    EXPECT_EQ(Count("whole = 1"), "0");
}

TEST_F(OdbcSqlite, TransactionsCommitOrRollBackWhole) {
    {
        const auto connection = Open();
        db::Transaction transaction(*connection);
        connection->Execute("INSERT INTO t (k) VALUES ('C')");
        connection->Execute("UPDATE t SET whole = 99 WHERE k = 'A'");
        // not committed: rolled back when the transaction object goes
    }
    EXPECT_EQ(Count("k = 'C' OR whole = 99"), "0");
    {
        const auto connection = Open();
        db::Transaction transaction(*connection);
        connection->Execute("INSERT INTO t (k) VALUES ('C')");
        EXPECT_THROW(connection->Execute("INSERT INTO t (k) VALUES ('C')"), DatabaseError);  // key taken
        transaction.Commit();
        // Back in autocommit: this one stands on its own.
        connection->Execute("INSERT INTO t (k) VALUES ('D')");
    }
    EXPECT_EQ(Count("k IN ('C', 'D')"), "2");
    {
        // A connection closed inside its transaction leaves nothing half done.
        auto connection = Open();
        connection->BeginTransaction();
        connection->Execute("DELETE FROM t");
        connection.reset();
    }
    EXPECT_EQ(Count("1 = 1"), "4");
    EXPECT_EQ(odbc::LiveOdbcConnections(), 0);
}

TEST_F(OdbcSqlite, OpeningFailsCleanlyWithTheDriversText) {
    const std::string file = dir_.unix() + "/not-a-database.db";
    { std::ofstream(FromUnix(file)) << "this is text, not a database, and it is long enough to be read as a header"; }
    struct Case {
        std::string connectionString;
        const char* text;
    };
    const Case cases[] = {
        {SqliteOdbcString(dir_.unix() + "/missing.db"), "connect failed"},
        {"Driver=/nonexistent/libnodriver.so;Database=" + path_, "Can't open lib"},
        {"Driver={No Such Driver};Database=" + path_, "No Such Driver"},
        {"DSN=tamsel_no_such_dsn", "Data source name not found"},
        {SqliteOdbcString(file), "file is not a database"},
        {"Driver={SQLite3;Database=x", "not closed"},
    };
    for (const Case& c : cases) {
        try {
            db::OpenConnection(c.connectionString);
            ADD_FAILURE() << c.connectionString;
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << c.connectionString << ": " << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(FromUnix(dir_.unix() + "/missing.db")));
    EXPECT_EQ(odbc::LiveOdbcConnections(), 0);
}

// A data source named in the odbc.ini that ODBCINI names for this test run.
TEST_F(OdbcSqlite, OpensADataSourceOfTheTestsOwnOdbcIni) {
    const DataSource source("tamsel_host", path_);
    if (!source.written())
        GTEST_SKIP() << "ODBCINI does not name a file of this build";
    const auto connection = db::OpenConnection("DSN=tamsel_host");
    EXPECT_EQ(connection->QueryFirstRow("SELECT txt FROM t WHERE k = 'A'")[0].Text(), "x");
    // The module of the data source is loaded: the host's functions answer.
    EXPECT_EQ(connection->QueryFirstRow("SELECT ufn_DeZReturnVagueDateDe(36526, 36526, 'D')")[0].Text(), "01.01.2000");
}

// The host database written through ODBC serves the report batch, with the host's functions
// from the i386 module and the dialect functions from the other.
TEST(OdbcHostDatabase, ServesTheReportBatch) {
    UnixTempDir dir;
    const std::string path = dir.unix() + "/host.db";
    CreateHostDatabaseThroughOdbc(path);
    const auto connection = db::OpenConnection(SqliteOdbcString(path));
    const std::string key = connection->QueryFirstRow("SELECT min(sample_key) FROM sample")[0].Text();
    for (const int flag : {0, 1}) {
        const std::vector<std::string> page = connection->QueryKeyColumn(report::ReportBatch(db::Dialect::SQLite, flag), key);
        ASSERT_GT(page.size(), 10U);
        EXPECT_NE(page.front().find("<!DOCTYPE"), std::string::npos) << page.front();
    }
    EXPECT_FALSE(connection->QueryFirstRow("SELECT GETDATE()")[0].Text().empty());
}

}  // namespace
}  // namespace tamsel::test
