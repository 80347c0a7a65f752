/*
 * Builds the ODBC fixtures declared beside it: Unix paths are mapped to Wine's drive Z:, each
 * UnixTempDir gets a folder named by process id and counter, and the connection string and the
 * odbc.ini entry name the same driver and i386 modules. DataSource takes a named mutex in its
 * constructor and releases it in its destructor, so the odbc.ini it rewrites stays its own while
 * it lives. CreateHostDatabaseThroughOdbc opens a connection allowed to create the file and writes
 * schema, reference data and optionally demo data in one transaction.
 */
#include "tests/win32/odbc_fixture.h"

#include "host/hostdb/demo_data.h"
#include "host/hostdb/host_schema.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tamsel::test {

std::filesystem::path FromUnix(const std::string& unixPath) {
    // Example: "/tmp/x" becomes "Z:/tmp/x", then "Z:\tmp\x" after the loop.
    std::string windows = "Z:" + unixPath;
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return std::filesystem::path(windows);
}

UnixTempDir::UnixTempDir() {
    static std::atomic<int> counter{0};
    // Process id plus a counter shared by every instance in this process, e.g.
    // ".../wine-test-data/1234-1" then "-2", keeps folders of parallel programs and of one program
    // apart.
    unix_ = std::string(TAMSEL_BINARY_DIR) + "/wine-test-data/" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    // Clears a folder left by an earlier run with the same id and counter before creating it.
    std::filesystem::remove_all(path());
    std::filesystem::create_directories(path());
}

UnixTempDir::~UnixTempDir() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path(), error);
}

std::string SqliteOdbcString(const std::string& unixPath, bool create) {
    return std::string("Driver=") + TAMSEL_SQLITE_ODBC_DRIVER + ";Database=" + unixPath +
           ";LoadExt=" + TAMSEL_HOSTDB_MODULE_I386 + "," + TAMSEL_DIALECT_MODULE_I386 + (create ? "" : ";NoCreat=1");
}

DataSource::DataSource(const std::string& name, const std::string& unixPath) {
    const char* ini = std::getenv("ODBCINI");
    // Only an ODBCINI starting with the build folder is overwritten; otherwise written_ stays
    // false and no mutex is taken.
    if (ini == nullptr || std::string(ini).rfind(TAMSEL_BINARY_DIR, 0) != 0)
        return;
    // If the mutex cannot be created, the file is still written, without waiting.
    mutex_ = CreateMutexW(nullptr, FALSE, L"tamsel-test-odbc-ini");
    if (mutex_ != nullptr)
        WaitForSingleObject(mutex_, INFINITE);
    std::ofstream file(FromUnix(ini), std::ios::trunc);
    file << "[" << name << "]\nDriver=" << TAMSEL_SQLITE_ODBC_DRIVER << "\nDatabase=" << unixPath
         << "\nNoCreat=1\nLoadExt=" << TAMSEL_HOSTDB_MODULE_I386 << "," << TAMSEL_DIALECT_MODULE_I386 << "\n";
    // Reports the stream state after the last insertion; the file is closed when the constructor
    // ends.
    written_ = static_cast<bool>(file);
}

DataSource::~DataSource() {
    // The mutex is released only here, so other test programs wait for as long as this object
    // lives.
    if (mutex_ != nullptr) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

void CreateHostDatabaseThroughOdbc(const std::string& unixPath, bool demo) {
    const auto connection = db::OpenConnection(SqliteOdbcString(unixPath, true));
    connection->Execute("PRAGMA journal_mode = WAL");  // as the host's own databases are made
    db::Transaction transaction(*connection);
    connection->Execute(hostdb::HostSchemaSql());
    connection->Execute(hostdb::HostReferenceDataSql());
    if (demo)
        connection->Execute(hostdb::DemoDataSql());
    transaction.Commit();
}

}  // namespace tamsel::test
