// Which Windows layer a connection string goes to, and how its attributes are read.
#include "platform/dataaccess/connection_kind.h"

#include "platform/ports/database.h"

#include <gtest/gtest.h>

namespace tamsel::dataaccess {
namespace {

struct KindCase {
    const char* connectionString;
    DataAccess expected;
};

// The cases show the choice rule. A Provider attribute sends the string to ADO even when Driver
// appears too. A Driver, DSN or FILEDSN attribute without Provider sends it to ODBC. A string with
// none of them, the empty one included, goes to ADO. Names match in any letter case and with
// spaces around them.
TEST(DataAccessChoice, ProviderMeansAdoDriverOrDsnMeansOdbc) {
    // The last two cases put attribute names inside a quoted and a braced value, where they must
    // not count as attributes.
    const KindCase cases[] = {
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=NBNData;Data Source=HOST\\NBNDATA", DataAccess::Ado},
        {"Provider=MSDASQL;Driver={SQL Server};Server=x", DataAccess::Ado},
        {"Driver={ODBC Driver 18 for SQL Server};Server=tcp:host,1433;Database=NBNData;Trusted_Connection=yes", DataAccess::Odbc},
        {"DSN=recorder;UID=sa;PWD={a;b}", DataAccess::Odbc},
        {"  dsn = recorder ", DataAccess::Odbc},
        {"FILEDSN=c:\\x.dsn", DataAccess::Odbc},
        {"Driver=SQLite3;Database=C:\\Daten\\host.db;LoadExt=/usr/lib/x.so", DataAccess::Odbc},
        {"Data Source=server;Initial Catalog=x", DataAccess::Ado},
        {"", DataAccess::Ado},
        // A name inside a value is no attribute.
        {"Provider=SQLOLEDB;Extended Properties=\"Driver=x;DSN=y\"", DataAccess::Ado},
        {"Driver={SQL Server};PWD={Provider=SQLOLEDB;}", DataAccess::Odbc},
    };
    // The streamed string names the case that failed.
    for (const KindCase& c : cases)
        EXPECT_EQ(ChooseDataAccess(c.connectionString), c.expected) << c.connectionString;
}

// The SQLite ODBC driver's lock wait, short as the embedded layer's, unless the string or its
// data source sets one; strings of other drivers and providers stay as they are.
TEST(SqliteLockTimeout, AddedOnlyForASqliteDriverWithoutOne) {
    // Each case holds the input and the exact string WithSqliteLockTimeout must return.
    struct Case {
        const char* connectionString;
        const char* expected;
    };
    // Only a Driver value naming SQLite gets ";Timeout=300". Trailing spaces and a trailing
    // semicolon are dropped before the append, so "...h.db;  " becomes "...h.db;Timeout=300" with
    // one separator. A timeout already given in any letter case, a DSN, other drivers and
    // providers all come back unchanged.
    const Case cases[] = {
        {"Driver=/usr/lib/odbc/libsqlite3odbc.so;Database=/d/h.db", "Driver=/usr/lib/odbc/libsqlite3odbc.so;Database=/d/h.db;Timeout=300"},
        {"DRIVER={SQLite3 ODBC Driver};Database=C:\\h.db;  ", "DRIVER={SQLite3 ODBC Driver};Database=C:\\h.db;Timeout=300"},
        {"Driver={SQLite3 ODBC Driver};Database=h.db;", "Driver={SQLite3 ODBC Driver};Database=h.db;Timeout=300"},
        {"Driver={SQLite3 ODBC Driver};timeout=5000;Database=h.db", "Driver={SQLite3 ODBC Driver};timeout=5000;Database=h.db"},
        {"Driver={ODBC Driver 17 for SQL Server};Server=db;Database=nbn", "Driver={ODBC Driver 17 for SQL Server};Server=db;Database=nbn"},
        {"DSN=recorder-sqlite", "DSN=recorder-sqlite"},
        {"Provider=SQLOLEDB;Data Source=db;Initial Catalog=sqlite", "Provider=SQLOLEDB;Data Source=db;Initial Catalog=sqlite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithSqliteLockTimeout(c.connectionString, 300), c.expected) << c.connectionString;
}

TEST(ConnectionAttributes, BracesAndQuotesHoldSemicolons) {
    // A braced value ends at a lone "}", with "}}" standing for one brace. Double- and
    // single-quoted values double their quote to hold it. Names come back lowercased and trimmed,
    // values without their enclosing braces or quotes.
    const auto attributes =
        ParseConnectionAttributes("Driver={SQL Server};PWD={a;b}}c};Extended Properties=\"x;\"\"y\"\"\"; Data Source = 'it''s' ;");
    // The trailing ";" after the last attribute adds no empty fifth attribute.
    ASSERT_EQ(attributes.size(), 4U);
    EXPECT_EQ(attributes[0].name, "driver");
    EXPECT_EQ(attributes[0].value, "SQL Server");
    EXPECT_EQ(attributes[1].value, "a;b}c");
    EXPECT_EQ(attributes[2].name, "extended properties");
    EXPECT_EQ(attributes[2].value, "x;\"y\"");
    EXPECT_EQ(attributes[3].name, "data source");
    EXPECT_EQ(attributes[3].value, "it's");
}

// An unclosed brace or quote, text between a closing brace and the next ";", and a part without
// "=" all throw db::DatabaseError instead of choosing a layer.
TEST(ConnectionAttributes, MalformedStringsAreDatabaseErrors) {
    for (const char* bad : {"Driver={SQL Server;Server=x", "PWD=\"open", "Driver={x}y;", "justaword;DSN=x"})
        EXPECT_THROW(ChooseDataAccess(bad), db::DatabaseError) << bad;
}

}  // namespace
}  // namespace tamsel::dataaccess
