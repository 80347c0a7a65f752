// Released SQLite connections kept for the next opening of the same database, as OLE DB keeps
// the sessions that ADO releases and hands one back when the same connection string opens again.
// The pool lies below the data-access port: every opening above it still runs in full, and
// a connection comes back as a fresh session (no transaction, no temporary tables, the
// layer's own settings), so nothing a command did is seen by the next one.
#pragma once

#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/statement_cache.h"

#include <memory>
#include <string>

namespace tamsel::sqlite {

// A SQLite connection, the statements kept prepared on it, and what the statements prepared
// on it changed beyond rows: its authorizer notes that, the pool reads it on release.
struct SessionDatabase {
    UniqueDatabase db;
    unsigned sessionChanges = 0;
    StatementCache statements;  // finalized before the connection closes
};
using PooledDatabase = std::unique_ptr<SessionDatabase>;

// Starts noting what statements change on database (temporary objects, settings); call once
// the connection has been set up, so that the layer's own settings do not count.
void WatchSession(SessionDatabase& database);

// What identifies a database for the pool: the file and the module it is opened with, as
// resolved paths (the same host path names another file in another home).
std::string PoolKey(const std::string& dataSource, const std::string& extension);

// An idle connection to the database of key, checked as a fresh opening checks it, or nullptr
// when there is none (or the file at its path has been removed or replaced since it was
// opened: the caller's fresh opening then fails or reads the new file). Throws
// db::DatabaseError with SQLite's message when the database no longer reads (locked by a
// writer, no database any more); the connection is closed then.
PooledDatabase TakePooledConnection(const std::string& key);

// A connection its user has finished with: an open transaction is rolled back and temporary
// objects dropped, then it is kept for the next opening of key. A connection that cannot be
// reset (a statement still open, its settings or attached databases changed) is closed, and
// so is the oldest idle one when the pool is full. Never throws.
void ReleaseToPool(const std::string& key, PooledDatabase database) noexcept;

// How many idle connections the process keeps (tests prove reuse and reset).
int IdlePooledConnections();
// Closes every idle connection.
void ClearConnectionPool();

}  // namespace tamsel::sqlite
