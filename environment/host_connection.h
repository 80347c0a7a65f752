// The host database connection: opened from the host settings object's connection string,
// announced to the host, owned by the command that opened it.
#pragma once

#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::env {

// An open connection and the host settings object it was opened with. The connection is
// closed first, then the host object released, on every path.
struct HostConnection {
    com::ComPtr<IHostApplicationSettings> settings;
    std::unique_ptr<db::Connection> connection;

    db::Connection& db() const { return *connection; }
};

// Creates the host settings object, asks it for the connection string, opens the
// connection and calls ConnectionOpened. Every failure propagates (ComError, DatabaseError).
HostConnection OpenHostConnection();

// The guarded opening of the commands: a database error while opening shows
// "Error while connecting" in the error box and gives nullopt; other errors propagate.
std::optional<HostConnection> OpenHostConnectionGuarded();

// The prepared key query: a database error shows "Error while doing query" in the error box
// and gives nullopt.
std::optional<std::vector<std::string>> RunKeyQuery(db::Connection& connection, const std::string& sql,
                                                    const std::string& key);

// The host's fresh key for a new row of tableName (GetNewKey).
std::string GetNewKey(const HostConnection& host, const std::string& tableName);
// The key of the host's current user (GetCurrentUser, then GetUserKey).
std::string GetCurrentUserKey(const HostConnection& host);

}  // namespace tamsel::env
