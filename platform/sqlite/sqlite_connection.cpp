#include "platform/sqlite/sqlite_connection.h"

#include "platform/ports/database.h"
#include "platform/sqlite/connection_object.h"
#include "platform/sqlite/connection_pool.h"
#include "platform/sqlite/connection_string.h"
#include "platform/sqlite/dialect_functions.h"
#include "platform/sqlite/sqlite_handles.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <functional>
#include <string>
#include <utility>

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

// One opening: a SQLite connection, fresh or from the pool, until it is released to the pool.
class SqliteConnection final : public Connection {
public:
    SqliteConnection(std::string poolKey, sqlite::PooledDatabase database)
        : poolKey_(std::move(poolKey)), database_(std::move(database)), db_(database_->db.get()) {
        object_ = sqlite::MakeConnectionObject(*this);
        ++liveConnections;
    }
    ~SqliteConnection() override {
        sqlite::DetachConnectionObject(object_.get());
        --liveConnections;
        sqlite::ReleaseToPool(poolKey_, std::move(database_));
    }

    Dialect GetDialect() const override { return Dialect::SQLite; }

    using Connection::Execute;
    using Connection::QueryFirstRow;

    Row QueryFirstRow(const std::string& sql, const Parameters& parameters) override {
        std::optional<Row> first;
        Binding binding{nullptr, &parameters};
        const bool rowSet = RunBatch(sql, binding, [&](sqlite3_stmt* statement) {
            first = ReadRow(statement);
            return false;
        });
        if (!rowSet)
            throw DatabaseError(kNoRowSet);
        if (!first)
            throw DatabaseError(kNoCurrentRow);
        return std::move(*first);
    }

    void Execute(const std::string& sql, const Parameters& parameters) override {
        Binding binding{nullptr, &parameters};
        RunBatch(sql, binding, [](sqlite3_stmt*) { return true; });
    }

    std::vector<std::string> QueryKeyColumn(const std::string& sql, const std::string& key) override {
        std::vector<std::string> column;
        Binding binding{&key, nullptr};
        const bool rowSet = RunBatch(sql, binding, [&](sqlite3_stmt* statement) {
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
    // What a batch binds: the key to every ":keyvalue", or the parameters in order to the
    // markers of its statements one after the other.
    struct Binding {
        const std::string* key;
        const Parameters* parameters;
        std::size_t next = 0;
    };

    // Runs the statements of sql one after the other, as the server runs a batch. The rows of
    // the first statement that yields a row set (even an empty one) go to onRow until it answers
    // false; the rows of later statements are not read. Gives whether there was a row set.
    bool RunBatch(const std::string& sql, Binding& binding, const std::function<bool(sqlite3_stmt*)>& onRow) {
        bool rowSet = RunStatements(sql, binding, onRow);
        if (binding.parameters != nullptr && binding.next != binding.parameters->size())
            throw DatabaseError(MarkerMismatch(binding));
        return rowSet;
    }

    static std::string MarkerMismatch(const Binding& binding) {
        return "The statement has " + std::to_string(binding.next) + " markers for " +
               std::to_string(binding.parameters->size()) + " parameters";
    }

    bool RunStatements(const std::string& sql, Binding& binding, const std::function<bool(sqlite3_stmt*)>& onRow) {
        bool rowSet = false;
        if (sqlite::UniqueStatement kept = database_->statements.Take(sql)) {
            Run(kept.get(), binding, rowSet, onRow);
            database_->statements.Put(sql, std::move(kept));
            return rowSet;
        }
        const char* tail = sql.c_str();
        const char* const end = tail + sql.size();
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const char* next = nullptr;
            // What this statement changes beyond rows, apart from what the session changed before.
            const unsigned sessionChanges = std::exchange(database_->sessionChanges, 0u);
            // The length counts the text's terminating NUL: SQLite then parses it in place
            // instead of copying the rest of the batch for every statement.
            const int prepared = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail) + 1, &raw, &next);
            const unsigned statementChanges = std::exchange(database_->sessionChanges, sessionChanges);
            database_->sessionChanges |= statementChanges;
            sqlite::UniqueStatement statement(raw);
            if (prepared != SQLITE_OK)
                throw DatabaseError(ErrorText(db_));
            if (next == tail)
                throw DatabaseError("unrecognized token: a NUL character in the statement text");
            // A text of one statement that changes nothing but rows is kept prepared for the
            // next time it comes, on this connection or after it has been released.
            const bool keep = tail == sql.c_str() && statementChanges == 0 && OnlyBlanks(next, end);
            tail = next;
            if (!statement)
                continue;  // only blanks or a comment
            Run(statement.get(), binding, rowSet, onRow);
            if (keep)
                database_->statements.Put(sql, std::move(statement));
        }
        return rowSet;
    }

    // Runs one statement of a batch with the key bound to ":keyvalue" where it has the marker,
    // or its markers bound to the next parameters.
    void Run(sqlite3_stmt* statement, Binding& binding, bool& rowSet,
             const std::function<bool(sqlite3_stmt*)>& onRow) {
        if (binding.key != nullptr) {
            const std::string& key = *binding.key;
            const int index = sqlite3_bind_parameter_index(statement, ":keyvalue");
            if (index > 0 && sqlite3_bind_text(statement, index, key.data(), static_cast<int>(key.size()),
                                               sqlite::Transient()) != SQLITE_OK)
                throw DatabaseError(ErrorText(db_));
        } else if (binding.parameters != nullptr) {
            const int markers = sqlite3_bind_parameter_count(statement);
            for (int index = 1; index <= markers; ++index) {
                if (binding.next >= binding.parameters->size())
                    throw DatabaseError("The statement has more markers than the " +
                                        std::to_string(binding.parameters->size()) + " parameters");
                // The whole value with its length: a NUL inside it is part of the text.
                const std::string& value = (*binding.parameters)[binding.next++];
                if (sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                      sqlite::Transient()) != SQLITE_OK)
                    throw DatabaseError(ErrorText(db_));
            }
        }
        const bool readRows = !rowSet && sqlite3_column_count(statement) > 0;
        rowSet = rowSet || readRows;
        bool wanted = readRows;
        for (;;) {
            const int stepped = sqlite3_step(statement);
            if (stepped == SQLITE_DONE)
                break;
            if (stepped != SQLITE_ROW)
                throw DatabaseError(ErrorText(db_));
            if (wanted && !onRow(statement)) {
                wanted = false;
                if (readRows)
                    break;  // the caller has what it needs of this row set
            }
        }
    }

    static bool OnlyBlanks(const char* from, const char* end) {
        return std::all_of(from, end, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    }

    std::string poolKey_;
    sqlite::PooledDatabase database_;
    sqlite3* db_;
    com::ComPtr<IDispatch> object_;
};

void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw DatabaseError(ErrorText(db));
}

// A new SQLite connection to the database of settings, set up for the host's statements.
sqlite::PooledDatabase OpenDatabase(const sqlite::ConnectionSettings& settings) {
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
    // The host's database enforces its references, and a commit is on disk when it returns, as
    // a server's log is (in WAL mode one sync of the log per commit).
    Check(db.get(), sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr,
                                 nullptr));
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
    auto database = std::make_unique<sqlite::SessionDatabase>();
    database->db = std::move(db);
    sqlite::WatchSession(*database);
    return database;
}

}  // namespace

// Every opening parses the string and checks the database; only the work of a new SQLite
// connection (schema, functions, module) is spared when a released one is at hand.
std::unique_ptr<Connection> OpenConnection(const std::string& connectionString) {
    const sqlite::ConnectionSettings settings = sqlite::ParseConnectionString(connectionString);
    std::string poolKey = sqlite::PoolKey(settings.dataSource, settings.extension);
    sqlite::PooledDatabase database = sqlite::TakePooledConnection(poolKey);
    if (!database)
        database = OpenDatabase(settings);
    return std::make_unique<SqliteConnection>(std::move(poolKey), std::move(database));
}

}  // namespace tamsel::db

namespace tamsel::sqlite {
int LiveConnections() { return db::liveConnections.load(); }
}  // namespace tamsel::sqlite
