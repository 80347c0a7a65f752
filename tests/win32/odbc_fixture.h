// What the ODBC tests under Wine share: a folder of their own, the SQLite ODBC driver of the
// machine (reached through Wine's odbc32 and the i386 unixODBC), and the i386 SQLite modules
// with the host's functions and the dialect functions. Paths handed to the driver are the
// machine's own (the driver runs outside Wine); the test reaches them through drive Z:.
#pragma once

#include "platform/ports/database.h"

#include <filesystem>
#include <string>

namespace tamsel::test {

// "/a/b" as Wine's drive Z: shows it.
std::filesystem::path FromUnix(const std::string& unixPath);

// A fresh folder under the build folder, removed at the end.
class UnixTempDir {
public:
    UnixTempDir();
    ~UnixTempDir();
    UnixTempDir(const UnixTempDir&) = delete;
    UnixTempDir& operator=(const UnixTempDir&) = delete;
    const std::string& unix() const { return unix_; }  // for the driver
    std::filesystem::path path() const { return FromUnix(unix_); }  // for this process

private:
    std::string unix_;
};

// The connection string of the SQLite file at unixPath through the SQLite ODBC driver, loading
// the host's and the dialect's modules; never creates the file unless create is set.
std::string SqliteOdbcString(const std::string& unixPath, bool create = false);

// The odbc.ini that ODBCINI names, holding one data source for the SQLite file at unixPath for
// as long as this object lives. Test programs running side by side take turns (a mutex of the
// Wine prefix), since the file is one. written() is false when ODBCINI names no file of this
// build (then nothing is written).
class DataSource {
public:
    DataSource(const std::string& name, const std::string& unixPath);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;
    bool written() const { return written_; }

private:
    void* mutex_ = nullptr;
    bool written_ = false;
};

// A new SQLite file at unixPath holding the host's schema, reference data and, with demo set,
// the demo field work, written through ODBC.
void CreateHostDatabaseThroughOdbc(const std::string& unixPath, bool demo = true);

}  // namespace tamsel::test
