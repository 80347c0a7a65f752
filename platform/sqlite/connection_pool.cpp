#include "platform/sqlite/connection_pool.h"

#include "platform/ports/database.h"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace tamsel::sqlite {

namespace {

// A few idle connections per database and in all, each kept for a minute as OLE DB keeps
// its sessions (closed at the next opening or release after that): enough for the openings of
// one command, little to hold for a quiet host.
constexpr std::size_t kIdlePerDatabase = 4;
constexpr std::size_t kIdleInProcess = 8;
constexpr std::chrono::seconds kIdleLifetime{60};

// What a session changed beyond rows, as its authorizer saw statements being prepared.
constexpr unsigned kTemporaryObjects = 1;  // dropped on release
constexpr unsigned kSettings = 2;          // PRAGMA with a value, ATTACH, DETACH: not pooled

int NoteSessionChange(void* userData, int action, const char* /*detail1*/, const char* detail2,
                      const char* databaseName, const char* /*trigger*/) {
    auto& changes = static_cast<SessionDatabase*>(userData)->sessionChanges;
    switch (action) {
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
        changes |= kTemporaryObjects;
        break;
    case SQLITE_CREATE_VTABLE:
        if (databaseName != nullptr && sqlite3_stricmp(databaseName, "temp") == 0)
            changes |= kTemporaryObjects;
        break;
    case SQLITE_PRAGMA:
        // A pragma given a value may set something; one that only reads leaves the session as it is.
        if (detail2 != nullptr)
            changes |= kSettings;
        break;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        changes |= kSettings;
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

bool Run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// Drops the session's temporary triggers, views and tables (their indexes go with them).
bool DropTemporaryObjects(sqlite3* db) {
    std::vector<std::pair<std::string, std::string>> objects;
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT type, name FROM temp.sqlite_master WHERE type IN ('trigger', 'view', 'table') "
                               "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                               "ORDER BY CASE type WHEN 'trigger' THEN 0 WHEN 'view' THEN 1 ELSE 2 END",
                               -1, &raw, nullptr) != SQLITE_OK)
            return false;
        const UniqueStatement statement(raw);
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
            objects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)));
        if (stepped != SQLITE_DONE)
            return false;
    }
    for (const auto& [type, name] : objects) {
        if (!Run(db, "DROP " + type + " IF EXISTS temp." + QuotedName(name)))
            return false;
    }
    return true;
}

// Makes the connection a fresh session; false when it had better be closed.
bool ResetSession(SessionDatabase& database) {
    sqlite3* db = database.db.get();
    if ((database.sessionChanges & kSettings) != 0)
        return false;
    // Kept statements are reset; any other statement still running holds the session.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(db, statement)) {
        if (sqlite3_stmt_busy(statement) != 0)
            return false;
    }
    if (sqlite3_get_autocommit(db) == 0 && !Run(db, "ROLLBACK"))
        return false;
    if ((database.sessionChanges & kTemporaryObjects) != 0) {
        database.statements.Clear();  // they may name what is dropped now
        if (!DropTemporaryObjects(db))
            return false;
    }
    sqlite3_set_last_insert_rowid(db, 0);
    database.sessionChanges = 0;
    return true;
}

class Pool {
public:
    using Clock = std::chrono::steady_clock;

    // The connection of key released last, or nullptr. Connections idle too long are closed.
    PooledDatabase Take(const std::string& key) {
        std::vector<PooledDatabase> closing;  // closed after the lock is given up
        PooledDatabase found;
        const std::lock_guard<std::mutex> lock(mutex_);
        Expire(closing);
        for (auto entry = idle_.rbegin(); entry != idle_.rend(); ++entry) {
            if (entry->key == key) {
                found = std::move(entry->database);
                idle_.erase(std::next(entry).base());
                break;
            }
        }
        return found;
    }

    void Put(const std::string& key, PooledDatabase database) {
        std::vector<PooledDatabase> closing;
        const std::lock_guard<std::mutex> lock(mutex_);
        Expire(closing);
        std::size_t sameDatabase = 0;
        for (const Entry& entry : idle_) {
            if (entry.key == key)
                ++sameDatabase;
        }
        if (sameDatabase >= kIdlePerDatabase)
            RemoveOldest(&key, closing);
        if (idle_.size() >= kIdleInProcess)
            RemoveOldest(nullptr, closing);
        idle_.push_back({key, std::move(database), Clock::now()});
    }

    // Closes the idle connections of key, or all with key nullptr.
    void Discard(const std::string* key) {
        std::vector<PooledDatabase> closing;
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto entry = idle_.begin(); entry != idle_.end();) {
            if (key == nullptr || entry->key == *key) {
                closing.push_back(std::move(entry->database));
                entry = idle_.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    int Idle() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(idle_.size());
    }

private:
    struct Entry {
        std::string key;
        PooledDatabase database;
        Clock::time_point released;
    };

    void Expire(std::vector<PooledDatabase>& closing) {
        const Clock::time_point now = Clock::now();
        while (!idle_.empty() && now - idle_.front().released > kIdleLifetime) {
            closing.push_back(std::move(idle_.front().database));
            idle_.erase(idle_.begin());
        }
    }

    void RemoveOldest(const std::string* key, std::vector<PooledDatabase>& closing) {
        for (auto entry = idle_.begin(); entry != idle_.end(); ++entry) {
            if (key == nullptr || entry->key == *key) {
                closing.push_back(std::move(entry->database));
                idle_.erase(entry);
                return;
            }
        }
    }

    std::mutex mutex_;
    std::vector<Entry> idle_;  // oldest first
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void WatchSession(SessionDatabase& database) {
    database.sessionChanges = 0;
    sqlite3_set_authorizer(database.db.get(), &NoteSessionChange, &database);
}

std::string PoolKey(const std::string& dataSource, const std::string& extension) {
    return dataSource + '\n' + extension;
}

PooledDatabase TakePooledConnection(const std::string& key) {
    PooledDatabase database = ThePool().Take(key);
    if (!database)
        return nullptr;
    sqlite3* db = database->db.get();
    // The file at the path is no longer the one this connection reads: removed, or replaced
    // by another file. The other idle connections of the path read the old file too.
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0) {
        ThePool().Discard(&key);
        return nullptr;
    }
    // What a fresh opening reads first: fails alike for a database locked by a writer or one
    // that has become unreadable since.
    const std::string check = "SELECT count(*) FROM sqlite_master";
    UniqueStatement statement = database->statements.Take(check);
    if (!statement) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, check.c_str(), -1, &raw, nullptr) != SQLITE_OK)
            throw db::DatabaseError(sqlite3_errmsg(db));
        statement.reset(raw);
    }
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        throw db::DatabaseError(sqlite3_errmsg(db));
    database->statements.Put(check, std::move(statement));
    return database;
}

void ReleaseToPool(const std::string& key, PooledDatabase database) noexcept {
    if (!database || !database->db)
        return;
    try {
        if (ResetSession(*database))
            ThePool().Put(key, std::move(database));
    } catch (...) {
        // no memory to keep it: the connection closes below
    }
}

int IdlePooledConnections() { return ThePool().Idle(); }

void ClearConnectionPool() { ThePool().Discard(nullptr); }

}  // namespace tamsel::sqlite
