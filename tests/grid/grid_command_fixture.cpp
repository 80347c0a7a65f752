/*
 * Sets up and reads the fixture's SQLite host database. The constructor creates the host schema,
 * adds three surveys with one survey event each, and only then registers the host settings for
 * that file and the demo user. AddSample splices values as SQL literals and sends them through
 * Execute, which opens a connection through the platform's database port. Stored and Rows read
 * back through their own read-only sqlite3 handle, so what they see is what the file holds.
 */
#include "tests/grid/grid_command_fixture.h"

#include "environment/sql_text.h"
#include "platform/ports/database.h"
#include "platform/ports/library.h"

#include <sqlite3.h>

#include <ostream>
#include <sstream>
#include <stdexcept>

namespace tamsel::test {
namespace {

// ENTERED_BY and ENTRY_DATE, shared by every insert.
const std::string kAudit = "'TAMSEL0000000001', '2024-05-01 10:00:00.000'";

std::string Literal(const std::optional<std::string>& value) {
    // nullopt becomes NULL; any other text goes through sql::DoubleQuotes and is then wrapped in
    // single quotes.
    return value ? "'" + sql::DoubleQuotes(*value) + "'" : "NULL";
}

std::string Literal(const std::optional<double>& value) {
    if (!value)
        return "NULL";
    std::ostringstream text;
    // Seventeen digits make the stored value the same double: 49.87 is written as
    // 49.869999999999997 and reads back as 49.87.
    text.precision(17);
    text << *value;
    return text.str();
}

}  // namespace

void PrintTo(const StoredGrid& stored, std::ostream* out) {
    *out << "{reference \"" << stored.reference << "\", comment \"" << stored.comment << "\"}";
}

GridCommandTest::GridCommandTest()
    : library(grid::LoadGeoDll(port::LibraryFileName("GeoDLL32"))),
      missingLibrary(grid::LoadGeoDll(port::LibraryFileName("TamselNoSuchGeoDll"))) {
    hostdb::CreateHostDatabase(dbPath.string());
    std::string sql;
    // Each survey key is 16 characters; replacing the character at index 14 names its event, so
    // "TAMSEL00000000V1" gets "TAMSEL00000000E1".
    for (const char* survey : {kSurveyKey, kOtherSurveyKey, kEmptySurveyKey}) {
        sql += std::string("INSERT INTO SURVEY (SURVEY_KEY, ITEM_NAME, FROM_VAGUE_DATE_TYPE, RUN_BY, "
                           "SURVEY_MEDIA_KEY, SURVEY_TYPE_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES ('") +
               survey + "', 'Raster', 'U', 'TAMSEL0000000001', 'NBNSYS0000000001', 'NBNSYS0000000001', " + kAudit +
               ", 'TAMSEL00');\n";
        // one survey event per survey, keyed after it
        sql += std::string("INSERT INTO SURVEY_EVENT (SURVEY_EVENT_KEY, VAGUE_DATE_TYPE, SURVEY_KEY, ENTERED_BY, "
                           "ENTRY_DATE, CUSTODIAN) VALUES ('") +
               std::string(survey).replace(14, 1, "E") + "', 'U', '" + survey + "', " + kAudit + ", 'TAMSEL00');\n";
    }
    // All six inserts go out in one Execute call.
    Execute(sql);
    registration = std::make_unique<hostdb::HostSettingsRegistration>(
        hostdb::HostSettingsOptions{hostdb::HostConnectionString(dbPath.string()), hostdb::kDemoUserKey});
}

void GridCommandTest::AddSample(const GridSample& sample) const {
    // The event key is derived the same way as in the constructor, so surveyKey must be one of the
    // three surveys or no matching event exists.
    const std::string eventKey = std::string(sample.surveyKey).replace(14, 1, "E");
    Execute("INSERT INTO SAMPLE (SAMPLE_KEY, SAMPLE_REFERENCE, VAGUE_DATE_TYPE, SPATIAL_REF, SPATIAL_REF_SYSTEM, "
            "LAT, LONG, SAMPLE_TYPE_KEY, SURVEY_EVENT_KEY, COMMENT, ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES (" +
            Literal(sample.key) + ", " + Literal(sample.reference) + ", 'U', " + Literal(sample.spatialRef) + ", " +
            Literal(sample.spatialRefSystem) + ", " + Literal(sample.lat) + ", " + Literal(sample.lon) +
            ", 'NBNSYS0000000001', '" + eventKey + "', " + Literal(sample.comment) + ", " + kAudit +
            ", 'TAMSEL00')");
}

StoredGrid GridCommandTest::Stored(const std::string& sampleKey) const {
    sqlite3* handle = nullptr;
    // A handle is returned even when opening fails, so it is closed before throwing.
    if (sqlite3_open_v2(dbPath.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        throw std::runtime_error("cannot open " + dbPath.string());
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT SAMPLE_REFERENCE, COMMENT FROM SAMPLE WHERE SAMPLE_KEY = ?", -1, &statement,
                       nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the key text.
    sqlite3_bind_text(statement, 1, sampleKey.c_str(), -1, SQLITE_TRANSIENT);
    // "no sample" marks a missing row, apart from "NULL", which marks a NULL column.
    StoredGrid stored{"no sample", "no sample"};
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [statement](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            // whole, a NUL included
            return value ? std::string(reinterpret_cast<const char*>(value),
                                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                         : std::string("NULL");
        };
        stored = {text(0), text(1)};
    }
    // The statement is finalized before its connection is closed.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return stored;
}

std::vector<std::string> GridCommandTest::Rows(const std::string& sql) const {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        throw std::runtime_error("cannot open " + dbPath.string());
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before sqlite3_close.
        const std::string message = sqlite3_errmsg(handle);
        sqlite3_close(handle);
        throw std::runtime_error(message);
    }
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // Unlike Stored, each value is read as a C string and ends at its first NUL; columns
            // are joined by "|" with no separator before the first one.
            row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

void GridCommandTest::Execute(const std::string& sql) const {
    // Writes go through a fresh connection from the platform's port for every call, using the same
    // connection string as the registration.
    db::OpenConnection(hostdb::HostConnectionString(dbPath.string()))->Execute(sql);
}

}  // namespace tamsel::test
