// A host for the database suites: a host database made at test time and the stand-in host's
// settings class registered under its ProgID.
#pragma once

#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/database.h"
#include "platform/sqlite/connection_pool.h"
#include "platform/sqlite/sqlite_handles.h"
#include "tests/support/test_support.h"

#include <memory>
#include <string>

namespace tamsel::test {

class HostFixture {
public:
    // demo: the demo field work, else the bare schema with reference data.
    explicit HostFixture(bool demo = true) : path_(dir_.str() + "/host.db") {
        if (demo)
            hostdb::CreateDemoDatabase(path_);
        else
            hostdb::CreateHostDatabase(path_);
        registration_ = std::make_unique<hostdb::HostSettingsRegistration>(
            hostdb::HostSettingsOptions{hostdb::HostConnectionString(path_), hostdb::kDemoUserKey});
    }

    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }
    const hostdb::HostSettingsLog& log() const { return registration_->log(); }
    // A connection of the test's own, beside the ones the code under test opens.
    std::unique_ptr<db::Connection> Open() const {
        return db::OpenConnection(hostdb::HostConnectionString(path_));
    }
    std::string Value(const std::string& sql) const { return Open()->QueryFirstRow(sql)[0].TextOrEmpty(); }

    // Puts the database into the rollback-journal mode, where a writer's exclusive lock keeps
    // readers out (in WAL mode, the host's, readers never wait for a writer). Idle connections
    // of the pool are closed first: the mode changes only with no other connection open.
    void UseRollbackJournal() const {
        sqlite::ClearConnectionPool();
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const sqlite::UniqueDatabase db(raw);
        if (sqlite3_exec(db.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw db::DatabaseError(sqlite3_errmsg(db.get()));
    }

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<hostdb::HostSettingsRegistration> registration_;
};

}  // namespace tamsel::test
