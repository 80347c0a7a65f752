#include "platform/sqlite/sqlite_connection.h"

#include "platform/ports/database.h"
#include "platform/sqlite/connection_object.h"
#include "platform/sqlite/connection_string.h"
#include "platform/sqlite/dialect_functions.h"
#include "platform/sqlite/sqlite_handles.h"

#include <atomic>
#include <charconv>
#include <functional>
#include <string>

namespace tamsel::db {

namespace {

std::atomic<int> liveConnections{0};

// Waiting this long for another writer before a statement fails as "database is locked": long
// enough for the short writes of several users pressing buttons at once on a busy machine,
// bounded so that a lock held for good is reported instead of hanging the host.
constexpr int kBusyTimeoutMs = 2000;

// ADO's words for reading a row that is not there, and for a command that gave no row set.
constexpr const char* kNoCurrentRow =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
constexpr const char* kNoRowSet = "Operation is not allowed when the object is closed.";

std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

Field ReadField(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return Field();
    case SQLITE_INTEGER:
        return Field(std::to_string(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: {
        // The shortest text that reads back as the same double.
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, sqlite3_column_double(statement, column));
        return Field(std::string(text, result.ptr));
    }
    default: {
        const auto* bytes = sqlite3_column_text(statement, column);
        const int length = sqlite3_column_bytes(statement, column);
        return Field(std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
    }
    }
}

Row ReadRow(sqlite3_stmt* statement) {
    Row row;
    const int columns = sqlite3_column_count(statement);
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        row.push_back(ReadField(statement, i));
    return row;
}

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(sqlite::UniqueDatabase db) : db_(std::move(db)) {
        object_ = sqlite::MakeConnectionObject(*this);
        ++liveConnections;
    }
    ~SqliteConnection() override {
        sqlite::DetachConnectionObject(object_.get());
        --liveConnections;
    }

    Dialect GetDialect() const override { return Dialect::SQLite; }

    Row QueryFirstRow(const std::string& sql) override {
        std::optional<Row> first;
        const bool rowSet = RunBatch(sql, nullptr, [&](sqlite3_stmt* statement) {
            first = ReadRow(statement);
            return false;
        });
        if (!rowSet)
            throw DatabaseError(kNoRowSet);
        if (!first)
            throw DatabaseError(kNoCurrentRow);
        return std::move(*first);
    }

    void Execute(const std::string& sql) override {
        RunBatch(sql, nullptr, [](sqlite3_stmt*) { return true; });
    }

    std::vector<std::string> QueryKeyColumn(const std::string& sql, const std::string& key) override {
        std::vector<std::string> column;
        const bool rowSet = RunBatch(sql, &key, [&](sqlite3_stmt* statement) {
            column.push_back(sqlite3_column_count(statement) > 0 ? ReadField(statement, 0).TextOrEmpty()
                                                                 : std::string());
            return true;
        });
        if (!rowSet)
            throw DatabaseError(kNoRowSet);
        return column;
    }

    void BeginTransaction() override { Execute("BEGIN IMMEDIATE"); }
    void CommitTransaction() override { Execute("COMMIT"); }
    void RollbackTransaction() override { Execute("ROLLBACK"); }

    IUnknown* ComObject() override { return object_.get(); }

private:
    // Runs the statements of sql one after the other, as the server runs a batch. The rows of
    // the first statement that yields a row set (even an empty one) go to onRow until it answers
    // false; the rows of later statements are not read. Gives whether there was a row set.
    bool RunBatch(const std::string& sql, const std::string* key,
                  const std::function<bool(sqlite3_stmt*)>& onRow) {
        const char* tail = sql.c_str();
        const char* const end = tail + sql.size();
        bool rowSet = false;
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const char* next = nullptr;
            const int prepared = sqlite3_prepare_v2(db_.get(), tail, static_cast<int>(end - tail), &raw, &next);
            sqlite::UniqueStatement statement(raw);
            if (prepared != SQLITE_OK)
                throw DatabaseError(ErrorText(db_.get()));
            tail = next;
            if (!statement)
                continue;  // only blanks or a comment
            if (key != nullptr) {
                const int index = sqlite3_bind_parameter_index(statement.get(), ":keyvalue");
                if (index > 0 && sqlite3_bind_text(statement.get(), index, key->data(),
                                                   static_cast<int>(key->size()), sqlite::Transient()) != SQLITE_OK)
                    throw DatabaseError(ErrorText(db_.get()));
            }
            const bool readRows = !rowSet && sqlite3_column_count(statement.get()) > 0;
            rowSet = rowSet || readRows;
            bool wanted = readRows;
            for (;;) {
                const int stepped = sqlite3_step(statement.get());
                if (stepped == SQLITE_DONE)
                    break;
                if (stepped != SQLITE_ROW)
                    throw DatabaseError(ErrorText(db_.get()));
                if (wanted && !onRow(statement.get())) {
                    wanted = false;
                    if (readRows)
                        break;  // the caller has what it needs of this row set
                }
            }
        }
        return rowSet;
    }

    sqlite::UniqueDatabase db_;
    com::ComPtr<IDispatch> object_;
};

void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw DatabaseError(ErrorText(db));
}

}  // namespace

std::unique_ptr<Connection> OpenConnection(const std::string& connectionString) {
    const sqlite::ConnectionSettings settings = sqlite::ParseConnectionString(connectionString);

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(settings.dataSource.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite::UniqueDatabase db(raw);
    if (opened != SQLITE_OK)
        throw DatabaseError("Cannot open database \"" + settings.dataSource + "\": " + ErrorText(db.get()));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    // SQLite reads the file lazily: read its schema now, so that a file that is no database (or
    // one locked by another writer) fails the opening and not the first statement.
    Check(db.get(), sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
    // The host's database enforces its references.
    Check(db.get(), sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr));
    Check(db.get(), sqlite::RegisterDialectFunctions(db.get()));

    if (!settings.extension.empty()) {
        Check(db.get(), sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr));
        char* message = nullptr;
        const int loaded = sqlite3_load_extension(db.get(), settings.extension.c_str(), nullptr, &message);
        sqlite::UniqueSqliteText owned(message);
        if (loaded != SQLITE_OK)
            throw DatabaseError("Cannot load \"" + settings.extension + "\": " +
                                (owned ? owned.get() : ErrorText(db.get())));
        // Only the connection string may load code; statements may not.
        Check(db.get(), sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr));
    }
    return std::make_unique<SqliteConnection>(std::move(db));
}

}  // namespace tamsel::db

namespace tamsel::sqlite {
int LiveConnections() { return db::liveConnections.load(); }
}  // namespace tamsel::sqlite
