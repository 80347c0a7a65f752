// Transactions through the ADO layer (BeginTrans, CommitTrans, RollbackTrans), a failing
// commit, and a connection whose link to the server is lost between two statements. The ADO
// double follows ADO's documentation: CommitTrans and RollbackTrans end the current
// transaction, calling either without one is an error, a Connection that is released inside
// a transaction rolls it back. Where the documentation is open the test says what the double
// does.
#include "tests/ado/ado_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using adodouble::ProviderError;
using adodouble::Result;
using adodouble::Value;

constexpr char kDelete[] = "DELETE FROM sample_data WHERE sample_key = 'K' AND measurement_unit_key = 'M'";
constexpr char kInsert[] = "INSERT INTO sample_data (sample_data_key, sample_key, data) VALUES ('N', 'K', '42')";
constexpr char kNetworkError[] =
    "[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network documentation.";

class AdoTransactionTest : public AdoTest {
protected:
    void SetUp() override {
        server().Answer(kDelete, {Result::Count(1)});
        server().Answer(kInsert, {Result::Count(1)});
        server().Answer("SELECT data FROM sample_data WHERE sample_key = 'K'", {Result::RowSet({"data"}, {{Value::Text("42")}})});
        server().Answer("SELECT sample_key FROM sample WHERE survey_key = ?", {Result::RowSet({"sample_key"}, {{Value::Text("K")}})});
    }
};

TEST_F(AdoTransactionTest, BothStatementsOrNeither) {
    {
        const auto connection = Open();
        db::Transaction transaction(*connection);
        connection->Execute(kDelete);
        connection->Execute(kInsert);
        EXPECT_TRUE(server().committed.empty());
        transaction.Commit();
    }
    EXPECT_EQ(server().committed, (std::vector<std::string>{kDelete, kInsert}));
    EXPECT_EQ(server().calls, (std::vector<std::string>{"Open", "BeginTrans", std::string("Execute no records ") + kDelete,
                                                        std::string("Execute no records ") + kInsert, "CommitTrans",
                                                        "Close"}));

    // A transaction left without its commit is rolled back; so is one whose second statement
    // fails, and the failure is the statement's.
    server().committed.clear();
    server().Answer(kInsert, {Result::Failure({{"String or binary data would be truncated.", "22001", 8152},
                                               {"The statement has been terminated.", "01000", 3621}})});
    {
        const auto connection = Open();
        {
            db::Transaction transaction(*connection);
            connection->Execute(kDelete);
        }
        EXPECT_EQ(DatabaseFailure([&] {
                      db::Transaction transaction(*connection);
                      connection->Execute(kDelete);
                      connection->Execute(kInsert);
                      transaction.Commit();
                  }),
                  "String or binary data would be truncated.");
        EXPECT_TRUE(server().committed.empty());
        // The connection serves the next statement.
        EXPECT_EQ(connection->QueryFirstRow("SELECT data FROM sample_data WHERE sample_key = 'K'")[0].Text(), "42");
    }
}

TEST_F(AdoTransactionTest, AConnectionReleasedInsideATransactionRollsItBack) {
    {
        const auto connection = Open();
        connection->BeginTransaction();
        connection->Execute(kDelete);
    }
    EXPECT_TRUE(server().committed.empty());
    // Closed after the rollback: ADO refuses to close a connection inside a transaction.
    EXPECT_EQ(server().calls, (std::vector<std::string>{"Open", "BeginTrans", std::string("Execute no records ") + kDelete,
                                                        "RollbackTrans", "Close"}));
}

// A commit the server refuses: the error is the commit's, and nothing of the transaction
// stays, whether the failed commit left the transaction open or ended it (ADO's
// documentation does not say; providers do either).
TEST_F(AdoTransactionTest, AFailingCommitKeepsNothing) {
    const ProviderError logFull{"The transaction log for database 'NBNData' is full due to 'LOG_BACKUP'.", "42000",
                                9002};
    for (const bool endsTransaction : {false, true}) {
        SCOPED_TRACE(endsTransaction ? "the commit ended the transaction" : "the transaction stayed open");
        server().commitFailure = {logFull};
        server().commitFailureEndsTransaction = endsTransaction;
        server().calls.clear();
        {
            const auto connection = Open();
            EXPECT_EQ(DatabaseFailure([&] {
                          db::Transaction transaction(*connection);
                          connection->Execute(kDelete);
                          connection->Execute(kInsert);
                          transaction.Commit();
                      }),
                      logFull.description);
            // Outside any transaction now: the next statement takes effect at once.
            connection->Execute(kInsert);
        }
        EXPECT_EQ(server().committed, std::vector<std::string>{kInsert});
        server().committed.clear();
        // The connection closed cleanly: no transaction was left open.
        EXPECT_EQ(server().calls.back(), "Close");
    }
}

// The link to the server goes down between two statements: the second fails with the
// provider's network error, the server has rolled back, and the layer neither crashes nor
// holds on to anything. (The double keeps the Connection's State open, as ADO learns of the
// loss only from the failing call, and lets a connection without a link close.)
TEST_F(AdoTransactionTest, AConnectionLostBetweenTwoStatements) {
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> second;
    };
    const Case cases[] = {
        {"a statement", [](db::Connection& c) { c.Execute(kInsert); }},
        {"a first row", [](db::Connection& c) { c.QueryFirstRow("SELECT data FROM sample_data WHERE sample_key = 'K'"); }},
        {"the key query",
         [](db::Connection& c) { c.QueryKeyColumn("SELECT sample_key FROM sample WHERE survey_key = :keyvalue", "S"); }},
        {"a transaction", [](db::Connection& c) { db::Transaction t(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().linkDown = false;
        server().committed.clear();
        {
            const auto connection = Open();
            connection->Execute(kDelete);
            server().DropConnection();
            EXPECT_EQ(DatabaseFailure([&] { c.second(*connection); }), kNetworkError);
        }
        EXPECT_EQ(server().committed, std::vector<std::string>{kDelete});
    }

    // Inside a transaction: the first statement is lost with the transaction.
    server().linkDown = false;
    server().committed.clear();
    server().calls.clear();
    {
        const auto connection = Open();
        EXPECT_EQ(DatabaseFailure([&] {
                      db::Transaction transaction(*connection);
                      connection->Execute(kDelete);
                      server().DropConnection();
                      connection->Execute(kInsert);
                      transaction.Commit();
                  }),
                  kNetworkError);
    }
    EXPECT_TRUE(server().committed.empty());
    EXPECT_EQ(server().calls,
              (std::vector<std::string>{"Open", "BeginTrans", std::string("Execute no records ") + kDelete,
                                        std::string("Execute no records ") + kInsert + " failed", "RollbackTrans failed",
                                        "Close"}));
}

}  // namespace
}  // namespace tamsel::test
