// Released connections kept for the next opening: what comes back is a fresh session of the
// same database file, or nothing at all.
#include "host_fixture.h"

#include "environment/host_connection.h"
#include "platform/sqlite/connection_pool.h"
#include "platform/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace tamsel {
namespace {

namespace fs = std::filesystem;
using test::HostFixture;

class ConnectionPool : public ::testing::Test {
protected:
    ConnectionPool() { sqlite::ClearConnectionPool(); }
    ~ConnectionPool() override { sqlite::ClearConnectionPool(); }

    std::string Value(db::Connection& connection, const std::string& sql) {
        return connection.QueryFirstRow(sql)[0].TextOrEmpty();
    }
};

TEST_F(ConnectionPool, AReleasedConnectionComesBackAsAFreshSession) {
    HostFixture host;
    const std::string comment = host.Value("SELECT comment FROM sample WHERE sample_key = 'TAMSEL0000000001'");
    {
        const auto session = host.Open();
        session->Execute(
            "CREATE TEMP TABLE lines (a); CREATE INDEX temp.lines_a ON lines (a);\n"
            "CREATE TEMP VIEW \"odd \"\"view\" AS SELECT 1;\n"
            "CREATE TEMP TRIGGER stamp AFTER UPDATE ON sample BEGIN SELECT 1; END;\n"
            "BEGIN IMMEDIATE; UPDATE sample SET comment = 'halb' WHERE sample_key = 'TAMSEL0000000001';\n"
            "INSERT INTO lines VALUES (1)");
    }  // released inside its transaction, as a command that failed half-way leaves it
    EXPECT_EQ(sqlite::IdlePooledConnections(), 1);
    EXPECT_EQ(sqlite::LiveConnections(), 0);

    const auto next = host.Open();
    EXPECT_EQ(sqlite::IdlePooledConnections(), 0) << "the released connection is used again";
    EXPECT_EQ(Value(*next, "SELECT count(*) FROM temp.sqlite_master"), "0");
    EXPECT_EQ(Value(*next, "SELECT comment FROM sample WHERE sample_key = 'TAMSEL0000000001'"), comment);
    EXPECT_EQ(Value(*next, "SELECT last_insert_rowid()"), "0");
    EXPECT_NO_THROW(next->Execute("BEGIN; ROLLBACK")) << "no transaction left open";
    EXPECT_EQ(Value(*next, "PRAGMA foreign_keys"), "1");
    EXPECT_EQ(Value(*next, "SELECT ufn_RtfToPlaintext('{\\rtf1 Wiese \\par }')"), "Wiese") << "the host's module stays";
    EXPECT_THROW(next->QueryFirstRow("SELECT load_extension('libm.so.6')"), db::DatabaseError)
        << "statements still may not load code";
    // Nothing of the released session is held: another connection writes at once.
    host.Open()->Execute("UPDATE sample SET comment = 'frei' WHERE sample_key = 'TAMSEL0000000001'");
}

// A session that changed the connection's settings or attached a database is closed, not kept;
// one that only read them or used temporary tables is kept.
TEST_F(ConnectionPool, KeepsOnlyWhatItCanReset) {
    HostFixture host;
    struct Case {
        const char* sql;
        bool kept;
    };
    const Case cases[] = {
        {"SELECT count(*) FROM sample", true},
        {"PRAGMA foreign_keys", true},
        {"CREATE TEMP TABLE t (a); DROP TABLE t", true},
        {"PRAGMA foreign_keys = OFF", false},
        {"PRAGMA busy_timeout = 0", false},
        {"PRAGMA query_only = 1", false},
        {"ATTACH DATABASE ':memory:' AS other", false},
    };
    for (const Case& c : cases) {
        sqlite::ClearConnectionPool();
        host.Open()->Execute(c.sql);
        EXPECT_EQ(sqlite::IdlePooledConnections(), c.kept ? 1 : 0) << c.sql;
        const auto next = host.Open();
        EXPECT_EQ(Value(*next, "PRAGMA foreign_keys"), "1") << c.sql;
        EXPECT_EQ(Value(*next, "SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')"), "0")
            << c.sql;
        EXPECT_NO_THROW(next->Execute("UPDATE sample SET comment = comment")) << c.sql;
    }
}

// The pool keeps no connection to a file that is gone or was replaced: the opening fails at
// once, or reads the file that is there now.
TEST_F(ConnectionPool, ARemovedOrReplacedDatabaseIsNotServedFromThePool) {
    HostFixture host;
    const fs::path path = host.path();
    const auto pool = [&] {
        const auto first = host.Open();
        const auto second = host.Open();
    };

    pool();
    EXPECT_EQ(sqlite::IdlePooledConnections(), 2);
    const fs::path empty = host.dir().path() / "empty.db";
    hostdb::CreateHostDatabase(empty.string());
    fs::rename(empty, path);
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample"), "0") << "the new file is read";

    pool();
    test::WriteFile(host.dir().path() / "garbage.db", std::string(4096, 'x'));
    fs::rename(host.dir().path() / "garbage.db", path);
    EXPECT_THROW(host.Open(), db::DatabaseError);
    EXPECT_EQ(sqlite::IdlePooledConnections(), 0);

    fs::remove(path);
    hostdb::CreateHostDatabase(path.string());
    pool();
    fs::remove(path);
    EXPECT_THROW(host.Open(), db::DatabaseError);
    EXPECT_EQ(sqlite::IdlePooledConnections(), 0);
    EXPECT_FALSE(fs::exists(path)) << "an opening never creates the database";
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

TEST_F(ConnectionPool, KeepsAFewPerDatabaseAndInAll) {
    test::TempDir dir;
    std::vector<std::string> connectionStrings;
    for (const char* name : {"a.db", "b.db", "c.db"}) {
        hostdb::CreateHostDatabase(dir.str() + "/" + name);
        connectionStrings.push_back(hostdb::HostConnectionString(dir.str() + "/" + name));
    }
    for (const std::string& connectionString : connectionStrings) {
        std::vector<std::unique_ptr<db::Connection>> open;
        for (int i = 0; i < 6; ++i)
            open.push_back(db::OpenConnection(connectionString));
    }
    EXPECT_EQ(sqlite::IdlePooledConnections(), 8);
    // The last database's four are among them, the first one's went first.
    std::vector<std::unique_ptr<db::Connection>> again;
    for (int i = 0; i < 4; ++i)
        again.push_back(db::OpenConnection(connectionStrings[2]));
    EXPECT_EQ(sqlite::IdlePooledConnections(), 4);
    again.push_back(db::OpenConnection(connectionStrings[0]));
    EXPECT_EQ(sqlite::IdlePooledConnections(), 4);
}

// The same path in two homes is two databases.
TEST_F(ConnectionPool, AHostPathIsPooledByTheFileItNames) {
    std::string counts;
    for (const char* samples : {"0", "1"}) {
        test::ScopedHome home;
        fs::create_directories(home.Drive('c') / "Daten");
        const std::string path = (home.Drive('c') / "Daten" / "host.db").string();
        hostdb::CreateHostDatabase(path);
        const auto connection = db::OpenConnection("Provider=SQLite;Data Source=C:\\Daten\\host.db");
        connection->Execute(std::string("CREATE TABLE mark (a); INSERT INTO mark VALUES (") + samples + ")");
        counts += Value(*connection, "SELECT a FROM mark");
    }
    EXPECT_EQ(counts, "01");
}

TEST_F(ConnectionPool, ThreadsShareItSafely) {
    HostFixture host;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                try {
                    const auto connection = host.Open();
                    connection->Execute("CREATE TEMP TABLE t (a); BEGIN");
                    if (connection->QueryFirstRow("SELECT count(*) FROM temp.t")[0].Text() != "0")
                        ++failures;
                } catch (const db::DatabaseError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(sqlite::IdlePooledConnections(), 4);
    EXPECT_EQ(sqlite::LiveConnections(), 0);
}

// A statement kept prepared for its next run holds nothing between runs: a reader that stopped
// after the first row does not keep a writer out, and the key of the last run is not bound.
TEST_F(ConnectionPool, AKeptStatementHoldsNothingBetweenRuns) {
    HostFixture host;
    host.UseRollbackJournal();  // where a reader's lock would keep a writer out
    const auto reader = host.Open();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Value(*reader, "SELECT sample_key FROM sample ORDER BY sample_key"), "TAMSEL0000000001");
        EXPECT_NO_THROW(host.Open()->Execute("UPDATE sample SET comment = 'frei'")) << run;
    }
    const std::string byKey = "SELECT count(*) FROM sample WHERE sample_key = :keyvalue";
    EXPECT_EQ(reader->QueryKeyColumn(byKey, "TAMSEL0000000001"), std::vector<std::string>{"1"});
    EXPECT_EQ(reader->QueryKeyColumn(byKey, "O'Brien"), std::vector<std::string>{"0"});
    EXPECT_EQ(reader->QueryKeyColumn(byKey, "TAMSEL0000000001"), std::vector<std::string>{"1"});
}

// The host still sees every opening: its string is asked for and it is told of the connection
// each time, whether the connection is new or reused.
TEST_F(ConnectionPool, EveryHostOpeningRunsInFull) {
    HostFixture host;
    for (int i = 0; i < 3; ++i) {
        env::HostConnection connection = env::OpenHostConnection();
        EXPECT_EQ(connection.db().QueryFirstRow("SELECT count(*) FROM temp.sqlite_master")[0].Text(), "0");
        connection.db().Execute("CREATE TEMP TABLE t (a)");
    }
    EXPECT_EQ(host.log().connectionStringCalls, 3);
    EXPECT_EQ(host.log().connectionOpenedCalls, 3);
    EXPECT_EQ(sqlite::IdlePooledConnections(), 1);
}

}  // namespace
}  // namespace tamsel
