/*
 * Makes new 16-character keys for host tables: the 8-character site ID from SETTING, followed by a
 * base-36 counter. The counter is stepped past any key already in the table and then stored in
 * LAST_KEY. The reads and the write all run under one savepoint, so a failure rolls back the
 * counter update.
 */
#include "host/hostdb/host_keys.h"

#include "environment/sql_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace tamsel::hostdb {

namespace {

// Digit values in order: '0' is 0 and 'Z' is 35.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kCounterLength = 8;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string QuoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted.push_back(c);
        if (c == '"')
            quoted.push_back('"');
    }
    return quoted + "\"";
}

// Rolls the savepoint back unless released.
class Savepoint {
public:
    explicit Savepoint(db::Connection& connection) : connection_(connection) {
        connection_.Execute("SAVEPOINT host_new_key");
    }
    ~Savepoint() {
        // This runs during unwinding, so it must not throw; the rollback undoes everything done
        // since the savepoint, and the release then removes it.
        if (!released_) {
            try {
                connection_.Execute("ROLLBACK TO host_new_key; RELEASE host_new_key");
            } catch (...) {
                // the caller sees the first failure; the connection goes away with it
            }
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void Release() {
        connection_.Execute("RELEASE host_new_key");
        released_ = true;
    }

private:
    db::Connection& connection_;
    bool released_ = false;
};

// The first column of the first row, or nullopt when there is no row.
std::optional<std::string> FirstValue(db::Connection& connection, const std::string& sql) {
    const std::vector<std::string> values = connection.QueryKeyColumn(sql, std::string());
    if (values.empty())
        return std::nullopt;
    return values.front();
}

}  // namespace

std::string NextKeyCounter(std::string_view counter) {
    if (counter.size() != kCounterLength)
        throw db::DatabaseError("A key counter has 8 characters: \"" + std::string(counter) + "\"");
    // Upper-casing accepts lowercase counters, so "0000000z" steps like "0000000Z".
    std::string next = Upper(std::string(counter));
    if (next.find_first_not_of(kDigits) != std::string::npos)
        throw db::DatabaseError("A key counter holds only 0-9 and A-Z: \"" + std::string(counter) + "\"");
    // Steps from the rightmost digit: in "0000000Z" the 'Z' turns into '0' and carries, then the
    // next digit '0' becomes '1', giving "00000010".
    for (std::size_t i = next.size(); i-- > 0;) {
        const std::size_t digit = kDigits.find(next[i]);
        if (digit + 1 < kDigits.size()) {
            next[i] = kDigits[digit + 1];
            return next;
        }
        next[i] = '0';  // carry on to the left
    }
    throw db::DatabaseError("The key counter is used up");
}

std::string MakeNewKey(db::Connection& connection, const std::string& tableName) {
    Savepoint savepoint(connection);

    // The case-insensitive match returns the table's stored name, so any spelling finds the table.
    const auto name = FirstValue(connection, sql::Format(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%s' COLLATE NOCASE", {tableName}));
    if (!name)
        throw db::DatabaseError("No table " + tableName + " to make a key for");

    // The key column is the table's primary key, or its first column.
    const auto column = FirstValue(connection, sql::Format(
        "SELECT name FROM pragma_table_info('%s') ORDER BY pk = 0, pk, cid LIMIT 1", {*name}));
    const auto site = FirstValue(connection, "SELECT COALESCE(DATA, DATA_DEFAULT) FROM SETTING WHERE NAME = 'SiteID'");
    if (!column || !site || site->size() != kCounterLength)
        throw db::DatabaseError("The database has no site ID of 8 characters");

    // The counter row is named in upper case, so "Sample_Admin_Areas" and "SAMPLE_ADMIN_AREAS"
    // share one LAST_KEY row.
    const std::string counterName = Upper(*name);
    // Without a row the counter starts at "00000000", so the first key ends in "00000001".
    std::string counter = FirstValue(connection, sql::Format(
        "SELECT LAST_KEY_TEXT FROM LAST_KEY WHERE TABLE_NAME = '%s'", {counterName})).value_or("00000000");
    const std::string takenQuery =
        "SELECT count(*) FROM " + QuoteIdentifier(*name) + " WHERE " + QuoteIdentifier(*column) + " = '";
    std::string key;
    // A table may hold keys that the counter never gave out, so taken keys are skipped until a
    // free one turns up; 8 plus 8 characters fit the c16 key columns.
    for (;;) {
        counter = NextKeyCounter(counter);
        key = *site + counter;
        if (connection.QueryFirstRow(takenQuery + sql::DoubleQuotes(key) + "'")[0].AsInteger() == 0)
            break;
    }
    // The upsert needs TABLE_NAME to be LAST_KEY's primary key, which the schema makes it.
    connection.Execute(sql::Format(
        "INSERT INTO LAST_KEY (TABLE_NAME, LAST_KEY_TEXT) VALUES ('%s', '%s') "
        "ON CONFLICT (TABLE_NAME) DO UPDATE SET LAST_KEY_TEXT = excluded.LAST_KEY_TEXT",
        {counterName, counter}));
    savepoint.Release();
    return key;
}

}  // namespace tamsel::hostdb
