/*
 * The host database is seeded and read, and the host's registration can be swapped for one with
 * callbacks of its own. The header's constructor creates the database, runs SampleSql through
 * Execute, and only then registers the host. Tests check results through Rows and Value, which
 * read on a separate read-only connection. UseHostWithItsOwnConnection replaces the registration
 * so that each host callback contends for the database's write lock with the running command.
 */
#include "tests/gis/gis_command_fixture.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tamsel::test {

// A read-only connection is opened per call, so reading never joins or disturbs the command's
// transactions. Each column is fetched as text, so SQLite's conversion turns an integer 412 into
// "412".
std::vector<std::string> GisCommandTest::Rows(const std::string& sql) const {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails. Closing it here releases that
        // handle before throwing.
        sqlite3_close(handle);
        throw std::runtime_error("cannot open " + dbPath.string());
    }
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(handle);
        sqlite3_close(handle);
        throw std::runtime_error(message);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = sqlite3_column_text(statement, i);
            // For example, a row holding 412 and a NULL becomes "412|NULL". The separator is added
            // only before the second and later columns.
            row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

void GisCommandTest::UseHostWithItsOwnConnection() {
    // BEGIN IMMEDIATE asks for the write lock at once. No busy timeout is set on this connection,
    // so the call fails straight away when the command holds the lock. Its message is recorded
    // instead of thrown, and the count still rises.
    const auto touch = [this] {
        ++hostCalls;
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(dbPath.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            hostCallFailures.push_back("cannot open");
            sqlite3_close(handle);
            return;
        }
        char* message = nullptr;
        if (sqlite3_exec(handle,
                         "BEGIN IMMEDIATE; SELECT count(*) FROM sample_data; SELECT count(*) FROM sample_admin_areas; "
                         "COMMIT",
                         nullptr, nullptr, &message) != SQLITE_OK)
            hostCallFailures.push_back(message != nullptr ? message : "failed");
        sqlite3_free(message);
        sqlite3_close(handle);
    };
    // The old registration is destroyed before the new one is built, so the two never exist at the
    // same time.
    registration.reset();
    registration = std::make_unique<hostdb::HostSettingsRegistration>(hostdb::HostSettingsOptions{
        hostdb::HostConnectionString(dbPath.string()), kUserKey, nullptr, touch, touch});
}

std::string GisCommandTest::SampleSql() {
    // One user key and one timestamp are used as ENTERED_BY and ENTRY_DATE for every row.
    const std::string audit = "'TAMSEL0000000001', '2024-05-01 10:00:00.000'";
    std::string sql =
        "INSERT INTO SURVEY (SURVEY_KEY, ITEM_NAME, FROM_VAGUE_DATE_TYPE, RUN_BY, SURVEY_MEDIA_KEY, SURVEY_TYPE_KEY, "
        "ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES ('TAMSEL00000000V1', 'GIS', 'U', 'TAMSEL0000000001', "
        "'NBNSYS0000000001', 'NBNSYS0000000001', " + audit + ", 'TAMSEL00');\n"
        "INSERT INTO SURVEY_EVENT (SURVEY_EVENT_KEY, VAGUE_DATE_TYPE, SURVEY_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) "
        "VALUES ('TAMSEL00000000E1', 'U', 'TAMSEL00000000V1', " + audit + ", 'TAMSEL00');\n";
    struct Sample {
        const char* key;
        const char* lat;
        const char* lon;
        const char* custodian;
    };
    // lat and lon are pasted into the SQL unquoted, so "NULL" stores a real NULL. Each custodian
    // carries its own quotes, so NULL stays unquoted and 'O''SITE' stores O'SITE.
    const Sample samples[] = {
        {kSampleOn412, "49.375", "6.725", "'TAMSEL00'"},
        {kSampleOnNoData, "49.325", "6.775", "'TAMSEL00'"},
        {kSampleNowhere, "NULL", "NULL", "'TAMSEL00'"},
        {kSampleNoCustodian, "49.375", "6.725", "NULL"},
        {kSampleQuoteCustodian, "49.375", "6.825", "'O''SITE'"},
    };
    for (const Sample& s : samples) {
        sql += std::string("INSERT INTO SAMPLE (SAMPLE_KEY, VAGUE_DATE_TYPE, LAT, LONG, SAMPLE_TYPE_KEY, "
                           "SURVEY_EVENT_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES ('") +
               s.key + "', 'U', " + s.lat + ", " + s.lon + ", 'NBNSYS0000000001', 'TAMSEL00000000E1', " + audit +
               ", " + s.custodian + ");\n";
    }
    // Each entry is key|name, split at the first bar. The doubled quote in the last key is SQL
    // escaping and stores the 16-character kQuoteArea.
    for (const char* area : {"AREA000000000001|Nordheim", "AREA000000000002|Südheim", "AREA00000000000W|Kreis West",
                             "AREA0000000''0003|Quote"}) {
        const std::string text = area;
        const std::size_t bar = text.find('|');
        sql += "INSERT INTO ADMIN_AREA (ADMIN_AREA_KEY, ITEM_NAME, ADMIN_TYPE_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) "
               "VALUES ('" + text.substr(0, bar) + "', '" + text.substr(bar + 1) + "', 'NBNSYS0000000001', " + audit +
               ", 'TAMSEL00');\n";
    }
    return sql;
}

}  // namespace tamsel::test
