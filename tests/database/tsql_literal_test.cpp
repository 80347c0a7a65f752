// Values in SQL text. The statements send every value bound; where a value is shown as SQL text
// (the failing insert's message), it is written as a literal that SQL Server reads back as the
// value. A model of how SQL Server reads string literals checks both, by its documented rules;
// SQLite checks its own forms for real.
#include "host_fixture.h"

#include "environment/sample_statements.h"
#include "environment/sql_text.h"
#include "gis/admin_area_sql.h"
#include "gis/altitude_sql.h"
#include "gis/sample_rows.h"
#include "grid/grid_statements.h"
#include "report/report_batch.h"
#include "report/report_file_name.h"
#include "setupcheck/host_function_sql.h"
#include "tests/support/awkward_values.h"
#include "tests/support/tsql_literal_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamsel {
namespace {

using test::AwkwardValues;
using test::DecodeTsqlString;
using test::TsqlDecodeError;

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

TEST(TsqlLiteralModel, ReadsLiteralsByTheDocumentedRules) {
    struct Case {
        const char* what;
        std::string expression;
        std::string value;
    };
    const Case cases[] = {
        {"a plain literal", "'abc'", "abc"},
        {"a doubled quote is one", "'it''s'''", "it's'"},
        {"a backslash before LF vanishes with it", "'a\\\nb'", "ab"},
        {"a backslash before CR LF vanishes with both", "'C:\\Fotos\\\r\nNr'", "C:\\FotosNr"},
        {"a backslash before CR alone stays", "'a\\\rb'", "a\\\rb"},
        {"a backslash at the end of a literal stays", "'C:\\' + '\r\nNr'", "C:\\\r\nNr"},
        {"char and nchar", "'a' + char(0) + nchar(937) + CHAR(66)", std::string("a\0ΩB", 5)},
        {"outside the code page without N", "'Größe Ω'", "Größe ?"},
        {"with N", "N'Größe Ω'", "Größe Ω"},
        {"+ cuts at 8,000 bytes", "'" + Repeat('x', 5000) + "' + '" + Repeat('y', 5000) + "'",
         Repeat('x', 5000) + Repeat('y', 3000)},
        {"+ of nvarchar cuts at 4,000 characters", "N'" + Repeat('x', 3000) + "' + N'" + Repeat('y', 3000) + "'",
         Repeat('x', 3000) + Repeat('y', 1000)},
        {"a literal beyond 8,000 bytes is varchar(max)", "'" + Repeat('x', 9000) + "' + char(0)",
         Repeat('x', 9000) + std::string(1, '\0')},
        {"cast to varchar(max) first keeps everything",
         "cast('" + Repeat('x', 5000) + "' as varchar(max)) + '" + Repeat('y', 5000) + "'",
         Repeat('x', 5000) + Repeat('y', 5000)},
        {"convert to nvarchar(max) likewise",
         "convert(nvarchar(max), N'" + Repeat('x', 3000) + "') + N'" + Repeat('y', 3000) + "'",
         Repeat('x', 3000) + Repeat('y', 3000)},
        {"cast to varchar(n) cuts at n", "cast('abcdef' as varchar(3))", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTsqlString(c.expression), c.value) << c.what;
    for (const char* bad : {"'abc", "abc", "'a' +", "'a' 'b'", "char(256)", "cast('a' as int)"})
        EXPECT_THROW(DecodeTsqlString(bad), TsqlDecodeError) << bad;
}

// What the statements did before the values were bound, as the model reads it: the fault is
// visible, so the checks below would see it.
TEST(TsqlLiteralModel, SeesWhatQuotingAloneLoses) {
    const auto quoted = [](const std::string& value) { return "'" + sql::DoubleQuotes(value) + "'"; };
    EXPECT_EQ(DecodeTsqlString(quoted("Fotos unter C:\\Fotos\\\r\nAufnahme-Nr.: 17")),
              "Fotos unter C:\\FotosAufnahme-Nr.: 17");
    // The NUL form joined two literals of 5,000 characters with "+": cut at 8,000.
    const std::string joined = quoted(Repeat('x', 5000)) + " + char(0) + " + quoted(Repeat('y', 4999));
    EXPECT_EQ(DecodeTsqlString(joined).size(), 8000u);
}

TEST(TsqlLiteral, EveryValueReadsBackWhole) {
    for (const auto& [what, value] : AwkwardValues()) {
        SCOPED_TRACE(what);
        const std::string literal = sql::Literal(db::Dialect::TSql, value);
        EXPECT_EQ(DecodeTsqlString(literal), value) << literal.substr(0, 200);
    }
    // Ordinary values are written as the host's texts write them.
    EXPECT_EQ(sql::Literal(db::Dialect::TSql, "O'Neil"), "'O''Neil'");
    EXPECT_EQ(sql::Literal(db::Dialect::TSql, "Größe"), "N'Größe'");
    EXPECT_EQ(sql::Literal(db::Dialect::TSql, "C:\\\r\nx"), "cast('C:\\' as varchar(max)) + '\r\nx'");
    EXPECT_EQ(sql::Literal(db::Dialect::TSql, std::string("a\0b", 3)), "cast('a' as varchar(max)) + char(0) + 'b'");
    EXPECT_EQ(sql::Literal(db::Dialect::SQLite, std::string("a\0'", 3)), "'a' || char(0) || ''''");
}

TEST(TsqlLiteral, SqliteReadsItsLiteralsBackWhole) {
    test::HostFixture host;
    const auto connection = host.Open();
    for (const auto& [what, value] : AwkwardValues()) {
        SCOPED_TRACE(what);
        EXPECT_EQ(connection->QueryFirstRow("SELECT " + sql::Literal(db::Dialect::SQLite, value)).at(0).TextOrEmpty(),
                  value);
    }
}

// A statement shown to the user carries each value as such a literal, at its marker.
TEST(TsqlLiteral, ShownStatementsCarryEachValueWhole) {
    for (const auto& [what, value] : AwkwardValues()) {
        SCOPED_TRACE(what);
        const std::string shown = sql::WithValues(db::Dialect::TSql, "x = ? and y = ?", {value, "k"});
        ASSERT_TRUE(shown.starts_with("x = ") && shown.ends_with(" and y = 'k'"));
        EXPECT_EQ(DecodeTsqlString(shown.substr(4, shown.size() - 4 - 12)), value);
    }
}

// Where each statement's values go: every value of every statement the commands send is a
// marker "?" (the key queries' ":keyvalue"), never text, in both dialects; the count is what the
// command binds. Quoted texts in the statements are the statements' own constants.
TEST(TsqlStatements, EveryValueIsAMarker) {
    struct Case {
        const char* where;
        sql::Statement statement;
        std::size_t values;
    };
    const auto header = report::ReportHeaderQueries(db::Dialect::TSql);
    const auto headerSqlite = report::ReportHeaderQueries(db::Dialect::SQLite);
    const Case cases[] = {
        {"sample latitude", env::kSampleLatStatement, 1},
        {"sample longitude", env::kSampleLongStatement, 1},
        {"sample details", env::kSampleDetailsStatement, 1},
        {"grid: lock and read", grid::kLockSampleReferenceAndComment, 1},
        {"grid: comment", grid::kUpdateSampleComment, 2},
        {"grid: reference", grid::kUpdateSampleReference, 2},
        {"grid: a sample left outside the grid", grid::kSampleLabel, 1},
        {"altitude: qualifier", gis::altitude_sql::kCountQualifier, 1},
        {"altitude: unit", gis::altitude_sql::kCountUnit, 1},
        {"altitude: existing", gis::altitude_sql::kCountExisting, 3},
        {"altitude: delete", gis::altitude_sql::kDeleteExisting, 3},
        {"altitude: insert", gis::altitude_sql::kInsert, 8},
        {"areas: area", gis::admin_area_sql::kCountArea, 1},
        {"areas: link", gis::admin_area_sql::kCountLinked, 2},
        {"areas: insert", gis::admin_area_sql::kInsert, 5},
        {"custodian", gis::kSampleCustodian, 1},
        {"lock", gis::kLockSample, 1},
        {"report header: grid", {header[0], headerSqlite[0]}, 1},
        {"report header: date", {header[1], headerSqlite[1]}, 1},
        {"report header: recorder", {header[2], headerSqlite[2]}, 1},
        {"setup check: a host function", setupcheck::kCountHostFunction, 1},
    };
    for (const Case& c : cases) {
        for (const std::string_view text : {c.statement.tsql, c.statement.sqlite}) {
            SCOPED_TRACE(std::string(c.where) + ": " + std::string(text));
            EXPECT_EQ(text.find("%s"), std::string_view::npos);
            // Markers outside quoted texts; the quoted texts are constants of the statement.
            std::size_t markers = 0;
            bool quoted = false;
            for (const char ch : text) {
                if (ch == '\'')
                    quoted = !quoted;
                else if (ch == '?' && !quoted)
                    ++markers;
            }
            EXPECT_EQ(markers, c.values);
        }
    }
    const std::string batch = report::ReportBatch(db::Dialect::TSql, 0);
    for (const std::string_view text : {grid::kSurveySampleKeys.tsql, std::string_view(batch)})
        EXPECT_NE(text.find(":keyvalue"), std::string_view::npos);
}

// The SQLite layer binds each value whole, in order, also across the statements of a batch and
// for a statement it keeps prepared; a count of values other than that of the markers fails.
TEST(BoundValues, ArriveWholeInSqlite) {
    test::HostFixture host;
    const auto connection = host.Open();
    connection->Execute("CREATE TEMP TABLE t (k TEXT PRIMARY KEY, v TEXT)");
    int row = 0;
    for (const auto& [what, value] : AwkwardValues()) {
        SCOPED_TRACE(what);
        const std::string key = "K" + std::to_string(++row);
        connection->Execute("INSERT INTO t VALUES (?, ?)", {key, value});
        const db::Row read = connection->QueryFirstRow("SELECT v, length(CAST(v AS BLOB)) FROM t WHERE k = ?", {key});
        EXPECT_EQ(read.at(0).TextOrEmpty(), value);
        EXPECT_EQ(read.at(1).AsInteger(), static_cast<long long>(value.size()));
    }
    connection->Execute("DELETE FROM t; INSERT INTO t VALUES (?, 'a'); INSERT INTO t VALUES (?, ?)", {"1", "2", "b"});
    EXPECT_EQ(connection->QueryFirstRow("SELECT group_concat(k || v, ',') FROM (SELECT * FROM t ORDER BY k)")[0].Text(),
              "1a,2b");
    EXPECT_THROW(connection->QueryFirstRow("SELECT ?", {}), db::DatabaseError);
    EXPECT_THROW(connection->QueryFirstRow("SELECT ?", {"a", "b"}), db::DatabaseError);
    EXPECT_THROW(connection->Execute("SELECT ?; SELECT ?", {"a"}), db::DatabaseError);
    EXPECT_EQ(connection->QueryFirstRow("SELECT ?", {"a"})[0].Text(), "a");
    EXPECT_EQ(connection->QueryFirstRow("SELECT ?", {"b"})[0].Text(), "b") << "a kept statement is bound anew";
}

}  // namespace
}  // namespace tamsel
