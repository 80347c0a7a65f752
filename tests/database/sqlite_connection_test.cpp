// The SQLite data layer against real database files.
#include "host_fixture.h"

#include "platform/sqlite/connection_object.h"
#include "platform/sqlite/connection_string.h"
#include "platform/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include <regex>

namespace tamsel {
namespace {

using test::HostFixture;

// The cases cover keys in any letter case, spaces around '=' and ';', a trailing ';', values in
// double or single quotes with a doubled quote standing for one, and a Windows drive path.
TEST(ConnectionString, ReadsTheSqliteForm) {
    // The home is needed only for the drive case: C:\Daten\host.db is expected as
    // <home>/drive_c/Daten/host.db, with the drive letter mapped beneath the home and backslashes
    // turned into slashes.
    test::ScopedHome home;
    struct Case {
        std::string text;
        std::string dataSource;
        std::string extension;
    };
    // In the last case the double-quoted value holds a doubled double quote, a single quote and a
    // semicolon and comes out as a"b'c;d, while inside single quotes it''s becomes it's.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db", "/tmp/a.db", ""},
        {"provider = sqlite ; DATA SOURCE = /tmp/a.db ; Extension=/x/lib.so;", "/tmp/a.db", "/x/lib.so"},
        {"Provider=SQLite;Data Source=\"/tmp/a;b.db\";Extension='/x/l.so'", "/tmp/a;b.db", "/x/l.so"},
        {"Provider=SQLite;Data Source=C:\\Daten\\host.db", home.path().string() + "/drive_c/Daten/host.db", ""},
        {"Provider=SQLite;Data Source='/tmp/a\"b.db'", "/tmp/a\"b.db", ""},
        {"Provider=SQLite;Data Source=\"/tmp/a\"\"b'c;d.db\";Extension='/x/it''s.so'", "/tmp/a\"b'c;d.db", "/x/it's.so"},
    };
    // Each case is parsed on its own, and the text streamed after each expectation names the case
    // that failed.
    for (const Case& c : cases) {
        const auto settings = sqlite::ParseConnectionString(c.text);
        EXPECT_EQ(settings.dataSource, c.dataSource) << c.text;
        EXPECT_EQ(settings.extension, c.extension) << c.text;
    }
}

// Refused are an empty text, a missing or foreign provider, a missing data source, an unknown key,
// an unclosed quote and a segment without '='. The explicit length 39 below keeps the zero byte in
// the string: 33 characters up to /a.db, the zero, then the 5 of /b.db.
TEST(ConnectionString, RefusesWhatIsNotTheSqliteForm) {
    for (const char* text : {"", "Data Source=/tmp/a.db", "Provider=SQLOLEDB.1;Data Source=server",
                             "Provider=SQLite", "Provider=SQLite;Data Source=/a.db;Initial Catalog=NBNData",
                             "Provider=SQLite;Data Source=\"/a.db", "Provider=SQLite;garbage"}) {
        EXPECT_THROW(sqlite::ParseConnectionString(text), db::DatabaseError) << text;
    }
    // A zero byte would end the path early: the file opened would be another one.
    EXPECT_THROW(sqlite::ParseConnectionString(std::string("Provider=SQLite;Data Source=/a.db\0/b.db", 39)),
                 db::DatabaseError);
}

// The host stand-in's own connection string works wherever its home lies.
TEST(ConnectionString, TheHostsStringTakesAnyFolder) {
    // The folder names hold double quotes, single quotes and a semicolon; the string
    // HostConnectionString builds must parse back to the exact path and must also open.
    test::TempDir dir;
    for (const std::string folder : {"plain", "with \"double\" quote", "it's; both \" kinds"}) {
        const std::string path = dir.str() + "/" + folder + "/host.sqlite";
        // The folder is created first, because the database file is written inside it.
        std::filesystem::create_directories(dir.path() / folder);
        hostdb::CreateHostDatabase(path);
        const auto settings = sqlite::ParseConnectionString(hostdb::HostConnectionString(path));
        EXPECT_EQ(settings.dataSource, path);
        EXPECT_NO_THROW(db::OpenConnection(hostdb::HostConnectionString(path))) << folder;
    }
}

TEST(OpenConnection, FailsForMissingCorruptAndLockedDatabases) {
    test::TempDir dir;
    const std::string missing = dir.str() + "/missing.db";
    EXPECT_THROW(db::OpenConnection("Provider=SQLite;Data Source=" + missing), db::DatabaseError);
    // The exists check proves that the failed open left no file behind.
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a connection never creates a database";

    const std::string corrupt = dir.str() + "/corrupt.db";
    // 4096 bytes of 'x' give a file with no SQLite header, so opening it must fail rather than
    // yield an empty database.
    test::WriteFile(corrupt, std::string(4096, 'x'));
    EXPECT_THROW(db::OpenConnection("Provider=SQLite;Data Source=" + corrupt), db::DatabaseError);

    HostFixture host;
    // Outside write-ahead logging, BEGIN EXCLUSIVE keeps other connections from reading; the next
    // test shows that in WAL mode readers still open.
    host.UseRollbackJournal();
    {
        // two released: while the holder has one, the other waits idle and is checked as a new one is
        const auto first = host.Open();
        // Both connections are destroyed at the closing brace, so the live count at the end
        // includes only the holder.
        const auto second = host.Open();
    }
    auto holder = host.Open();
    // While the exclusive lock is held, each Open must fail with DatabaseError, twice in a row.
    // After ROLLBACK the next Open succeeds.
    holder->Execute("BEGIN EXCLUSIVE");
    EXPECT_THROW(host.Open(), db::DatabaseError);
    EXPECT_THROW(host.Open(), db::DatabaseError);
    holder->Execute("ROLLBACK");
    EXPECT_NO_THROW(host.Open());
    // The connection from the last Open is a temporary, destroyed at the end of its statement, and
    // the failed opens left none behind.
    EXPECT_EQ(sqlite::LiveConnections(), 1) << "only the holder is left";
}

// The host's database keeps a write-ahead log: a writer does not keep others from opening and
// reading what is committed; a second writer waits and then fails.
TEST(OpenConnection, TheHostDatabaseLetsReadersOpenBesideAWriter) {
    HostFixture host;
    // Value reads one value as text; the rest of the test means something only if the fixture's
    // database is in WAL mode.
    EXPECT_EQ(host.Value("PRAGMA journal_mode"), "wal");
    const auto holder = host.Open();
    // The UPDATE stays uncommitted inside the exclusive transaction.
    holder->Execute("BEGIN EXCLUSIVE; UPDATE sample SET comment = 'offen'");
    const auto reader = host.Open();
    // The reader sees only committed data, so it counts 0 rows with 'offen'.
    EXPECT_EQ(reader->QueryFirstRow("SELECT count(*) FROM sample WHERE comment = 'offen'")[0].Text(), "0");
    EXPECT_THROW(reader->Execute("UPDATE sample SET comment = 'zweiter'"), db::DatabaseError);
    holder->Execute("ROLLBACK");
}

TEST(OpenConnection, FailsForAMissingExtension) {
    HostFixture host;
    EXPECT_THROW(db::OpenConnection("Provider=SQLite;Data Source=" + host.path() + ";Extension=/no/such.so"),
                 db::DatabaseError);
    // The database file exists here; a live count of 0 shows that the failed extension load left
    // no connection open.
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

TEST(Connection, ReadsTheFirstRowWithNullApartFromEmpty) {
    HostFixture host;
    const auto connection = host.Open();
    EXPECT_EQ(connection->GetDialect(), db::Dialect::SQLite);
    // The six columns are NULL, empty text, non-ASCII text, an integer, a real and 0.1 + 0.2. That
    // sum is 0.30000000000000004 as a double, not 0.3, so comparing with the same C++ expression
    // requires the exact bits back.
    const db::Row row = connection->QueryFirstRow("SELECT NULL, '', 'Bärwurz', 12, 50.5147, 0.1 + 0.2");
    ASSERT_EQ(row.size(), 6u);
    EXPECT_TRUE(row[0].IsNull());
    // Text throws on NULL but TextOrEmpty gives ''; so only IsNull or Text tell NULL apart from
    // the empty text of column 1.
    EXPECT_THROW(row[0].Text(), db::DatabaseError);
    EXPECT_EQ(row[0].TextOrEmpty(), "");
    EXPECT_FALSE(row[1].IsNull());
    EXPECT_EQ(row[1].Text(), "");
    EXPECT_EQ(row[2].Text(), "Bärwurz");
    EXPECT_EQ(row[3].AsInteger(), 12);
    EXPECT_EQ(row[4].AsDouble(), 50.5147);
    EXPECT_EQ(row[5].AsDouble(), 0.1 + 0.2) << "a double comes back exactly";
    // A non-numeric text read as a double and a NULL read as an integer both throw rather than
    // giving 0.
    EXPECT_THROW(row[2].AsDouble(), db::DatabaseError);
    EXPECT_THROW(row[0].AsInteger(), db::DatabaseError);
}

TEST(Connection, NoRowAndNoRowSetFail) {
    HostFixture host;
    const auto connection = host.Open();
    try {
        // The query is valid but yields no row; the error message must mention "current record".
        connection->QueryFirstRow("SELECT lat FROM sample WHERE sample_key = 'NOSUCHKEY'");
        FAIL() << "no current row";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("current record"), std::string::npos) << e.what();
    }
    // A statement without a row set fails as well, and so does a syntax error.
    EXPECT_THROW(connection->QueryFirstRow("CREATE TEMP TABLE t (a)"), db::DatabaseError);
    EXPECT_THROW(connection->QueryFirstRow("SELEKT 1"), db::DatabaseError);
}

TEST(Connection, ExecuteRunsEveryStatementOfABatch) {
    HostFixture host(false);
    const auto connection = host.Open();
    // The sum 1 + 2 = 3 shows that both inserts ran, across statements, a newline and an SQL
    // comment. The next call passes 51 characters: 25 for the first INSERT, the NUL, then 25 for
    // the second.
    connection->Execute("CREATE TEMP TABLE t (a); INSERT INTO t VALUES (1);\n-- a comment\nINSERT INTO t VALUES (2);");
    EXPECT_EQ(connection->QueryFirstRow("SELECT sum(a) FROM t")[0].AsInteger(), 3);
    // A NUL character inside the text ends no batch silently and loops nowhere: it fails.
    EXPECT_THROW(connection->Execute(std::string("INSERT INTO t VALUES (4);\0INSERT INTO t VALUES (5);", 51)),
                 db::DatabaseError);
}

TEST(Connection, KeyQueryPassesOverRowCountsAndReadsTheFirstRowSet) {
    HostFixture host;
    const auto connection = host.Open();
    // The lines end in CRLF and :keyvalue sits in the second statement. The first row set is the
    // ordered SELECT: 'erste', then the sample_reference '17' of TAMSEL0000000001, then NULL read
    // as an empty string.
    const std::string batch =
        "CREATE TEMP TABLE lines (row INTEGER, sql TEXT);\r\n"
        "INSERT INTO lines SELECT 2, sample_reference FROM sample WHERE sample_key = :keyvalue;\r\n"
        "INSERT INTO lines VALUES (1, 'erste');\r\n"
        "INSERT INTO lines VALUES (3, NULL);\r\n"
        "SELECT sql FROM lines ORDER BY row;\r\n"
        "SELECT 'later row set, not read';\r\n"
        "DROP TABLE lines";
    EXPECT_EQ(connection->QueryKeyColumn(batch, "TAMSEL0000000001"),
              (std::vector<std::string>{"erste", "17", ""}));
    // An empty sqlite_temp_master proves the DROP TABLE after the row set ran: reading stopped at
    // the first row set, but executing did not.
    EXPECT_TRUE(connection->QueryFirstRow("SELECT count(*) FROM sqlite_temp_master")[0].AsInteger() == 0)
        << "the statements after the row set ran as well";

    // An empty SELECT is a row set; a batch without one fails.
    EXPECT_TRUE(connection->QueryKeyColumn("SELECT 1 WHERE 0 = :keyvalue", "x").empty());
    EXPECT_THROW(connection->QueryKeyColumn("CREATE TEMP TABLE u (a); DROP TABLE u", "x"), db::DatabaseError);
    // A malformed SELECT fails too, rather than counting as an empty row set.
    EXPECT_THROW(connection->QueryKeyColumn("SELECT FROM WHERE :keyvalue", "x"), db::DatabaseError);

    // The key is bound as a value: a quote in it is a quote.
    EXPECT_EQ(connection->QueryKeyColumn("SELECT :keyvalue || '!'", "O'Brien"), (std::vector<std::string>{"O'Brien!"}));
}

TEST(Connection, TransactionsRollBackUnlessCommitted) {
    HostFixture host;
    const auto connection = host.Open();
    {
        // A Transaction destroyed without Commit rolls back, so all 6 sample_data rows remain.
        db::Transaction transaction(*connection);
        connection->Execute("DELETE FROM sample_data");
    }
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample_data"), "6");
    {
        db::Transaction transaction(*connection);
        connection->Execute("DELETE FROM sample_data WHERE sample_key = 'TAMSEL0000000004'");
        // With Commit the delete of one row stays: 6 - 1 = 5.
        transaction.Commit();
    }
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample_data"), "5");
}

TEST(Connection, LockedDatabaseFailsAStatementWithoutWriting) {
    HostFixture host;
    const auto holder = host.Open();
    const auto writer = host.Open();
    // BEGIN IMMEDIATE takes the write lock at once, so the writer's UPDATE must fail. The count of
    // 'x' afterwards stays 0, so the failed statement wrote nothing.
    holder->Execute("BEGIN IMMEDIATE");
    EXPECT_THROW(writer->Execute("UPDATE sample SET comment = 'x'"), db::DatabaseError);
    holder->Execute("ROLLBACK");
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample WHERE comment = 'x'"), "0");
}

TEST(Connection, DialectFunctions) {
    HostFixture host;
    const auto connection = host.Open();
    const std::string now = connection->QueryFirstRow("SELECT GETDATE()")[0].Text();
    // The regex requires the form YYYY-MM-DD hh:mm:ss.mmm, with exactly three digits of
    // milliseconds.
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})"))) << now;
    try {
        // The RAISE_ERROR text must become the exception message exactly, with nothing added.
        connection->QueryFirstRow("SELECT CASE WHEN 1 THEN RAISE_ERROR('zwei Werte') END");
        FAIL() << "RAISE_ERROR must fail the statement";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "zwei Werte");
    }
}

TEST(Connection, TheHostSchemaRefusesWhatTheServerRefuses) {
    HostFixture host;
    const auto connection = host.Open();
    // Each statement breaks one rule of the host schema: a value longer than its column, a key
    // that references no row, or a text in a numeric column.
    const char* refused[] = {
        // longer than the column
        "UPDATE sample SET sample_reference = 'Außerhalb des Bereichs (QQQ)' WHERE sample_key = 'TAMSEL0000000001'",
        "INSERT INTO sample_data VALUES ('TAMSEL000000000X', '123456789012345678901', NULL, 'NBNSYS0000000003', "
        "'NBNSYS0000000001', 'TAMSEL0000000001', 'TAMSEL0000000001', GETDATE(), NULL, NULL, 'TAMSEL00')",
        "INSERT INTO sample_data VALUES ('TAMSEL000000000X', '1', '123456789012345678901', 'NBNSYS0000000003', "
        "'NBNSYS0000000001', 'TAMSEL0000000001', 'TAMSEL0000000001', GETDATE(), NULL, NULL, 'TAMSEL00')",
        // a reference to no row
        "INSERT INTO sample_data VALUES ('TAMSEL000000000X', '1', NULL, 'NBNSYS0000000003', "
        "'NBNSYS0000000001', 'NOSUCHSAMPLE0000', 'TAMSEL0000000001', GETDATE(), NULL, NULL, 'TAMSEL00')",
        "INSERT INTO sample_admin_areas VALUES ('TAMSEL000000000X', 'NOSUCHAREA000000', 'TAMSEL0000000001', "
        "'TAMSEL0000000001', GETDATE(), 0, 'TAMSEL00')",
        // a text in a number column
        "UPDATE sample SET lat = 'north' WHERE sample_key = 'TAMSEL0000000001'",
    };
    for (const char* sql : refused)
        EXPECT_THROW(connection->Execute(sql), db::DatabaseError) << sql;
    // The reference is still '17' and sample_data still has 6 rows, so no refused statement left
    // part of its change behind.
    EXPECT_EQ(host.Value("SELECT sample_reference FROM sample WHERE sample_key = 'TAMSEL0000000001'"), "17");
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample_data"), "6");

    // The rows the commands write fit.
    connection->Execute("UPDATE sample SET sample_reference = '5425/432 (QQQ)' WHERE sample_key = 'TAMSEL0000000001'");
    // Unlike the refused insert with NOSUCHAREA000000, this one names keys that exist.
    connection->Execute("INSERT INTO sample_admin_areas VALUES ('TAMSEL000000000X', 'TAMSEL0000000002', "
                        "'TAMSEL0000000002', 'TAMSEL0000000001', GETDATE(), 0, 'TAMSEL00')");
}

TEST(Connection, ReleasesItsObjectWhenClosed) {
    HostFixture host;
    // The count is taken first, so objects the fixture already holds do not affect the comparison
    // at the end.
    const int before = sqlite::LiveConnectionObjects();
    com::ComPtr<IUnknown> kept;
    {
        const auto connection = host.Open();
        // kept holds the connection's object past the end of the block, where the connection
        // itself is destroyed.
        kept = com::ComPtr<IUnknown>::Share(connection->ComObject());
        com::ComPtr<sqlite::ISqliteConnectionAccess> access;
        ASSERT_EQ(kept.As(sqlite::IID_ISqliteConnectionAccess, access), S_OK);
        // While the connection is open, its object leads back to that same connection.
        EXPECT_EQ(access->OpenConnection(), connection.get());
    }
    com::ComPtr<sqlite::ISqliteConnectionAccess> access;
    ASSERT_EQ(kept.As(sqlite::IID_ISqliteConnectionAccess, access), S_OK);
    EXPECT_EQ(access->OpenConnection(), nullptr) << "a closed connection's object leads nowhere";
    access.reset();
    kept.reset();
    // With both references released, the object count returns to its earlier value, so nothing
    // else held the object.
    EXPECT_EQ(sqlite::LiveConnectionObjects(), before);
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

}  // namespace
}  // namespace tamsel
