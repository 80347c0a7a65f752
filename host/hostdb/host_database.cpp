#include "host/hostdb/host_database.h"

#include "host/hostdb/demo_data.h"
#include "host/hostdb/host_schema.h"
#include "platform/ports/database.h"
#include "platform/sqlite/sqlite_handles.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace tamsel::hostdb {

namespace {

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const sqlite::UniqueSqliteText owned(message);
    if (rc != SQLITE_OK)
        throw db::DatabaseError(owned ? owned.get() : sqlite3_errstr(rc));
}

// Writes a new database file in one transaction; a failure leaves no file behind.
void CreateDatabase(const std::string& path, const std::string& contentSql) {
    std::error_code error;
    if (std::filesystem::exists(path, error))
        throw db::DatabaseError("The database \"" + path + "\" exists already");
    {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite::UniqueDatabase db(raw);
        try {
            if (opened != SQLITE_OK)
                throw db::DatabaseError("Cannot create \"" + path + "\": " +
                                        (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(opened)));
            // A server's log: each commit is one write and one sync of the write-ahead log,
            // not a journal written, synced and deleted around the database's own sync.
            Exec(db.get(), "PRAGMA journal_mode = WAL");
            Exec(db.get(), "PRAGMA foreign_keys = ON");
            Exec(db.get(), "BEGIN");
            Exec(db.get(), HostSchemaSql());
            Exec(db.get(), HostReferenceDataSql());
            Exec(db.get(), contentSql);
            Exec(db.get(), "COMMIT");
            return;
        } catch (...) {
            db.reset();
            std::filesystem::remove(path, error);
            throw;
        }
    }
}

std::string ExecutableFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw db::DatabaseError("Cannot find the folder of the running program");
    return self.parent_path().string();
}

// A connection string value in double quotes, or in single quotes where it holds a double
// quote; where it holds both, the double quotes are written twice.
std::string Quoted(const std::string& value) {
    if (value.find('"') == std::string::npos)
        return "\"" + value + "\"";
    if (value.find('\'') == std::string::npos)
        return "'" + value + "'";
    std::string quoted = "\"";
    for (const char c : value) {
        quoted.push_back(c);
        if (c == '"')
            quoted.push_back('"');
    }
    return quoted + "\"";
}

}  // namespace

void CreateHostDatabase(const std::string& path) { CreateDatabase(path, std::string()); }

void CreateDemoDatabase(const std::string& path) { CreateDatabase(path, DemoDataSql()); }

std::string HostExtensionPath() { return ExecutableFolder() + "/libtamsel_hostdb.so"; }

std::string HostConnectionString(const std::string& dbPath) {
    return "Provider=SQLite;Data Source=" + Quoted(dbPath) + ";Extension=" + Quoted(HostExtensionPath());
}

}  // namespace tamsel::hostdb
