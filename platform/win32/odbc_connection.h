// The ODBC connection behind the data-access port, for connection strings that name an ODBC
// driver or data source: SQL Server's ODBC drivers on Windows, and the SQLite ODBC driver that
// the tests reach through Wine's odbc32.
#pragma once

#include "platform/com/com.h"
#include "platform/ports/database.h"

#include <memory>
#include <string>

// In-process access to the ODBC connection behind the object the host is handed, for a host
// that runs its own statements on the add-in's connection (and so inside the add-in's
// transaction), as a host does with ADO's Connection object. {3C0B7E21-5A4D-4E8B-9F61-2D7A90C4B5E3}
inline constexpr IID IID_IOdbcConnectionAccess = {
    0x3C0B7E21, 0x5A4D, 0x4E8B, {0x9F, 0x61, 0x2D, 0x7A, 0x90, 0xC4, 0xB5, 0xE3}};

struct IOdbcConnectionAccess : IUnknown {
    // The connection handle (SQLHDBC), or nullptr once the connection has been closed.
    virtual void* STDMETHODCALLTYPE ConnectionHandle() = 0;
    // 0 for T-SQL, 1 for SQLite.
    virtual int STDMETHODCALLTYPE DialectCode() = 0;

protected:
    ~IOdbcConnectionAccess() = default;
};

namespace tamsel::odbc {

// Connects without ever prompting; the dialect comes from the database's product name
// ("SQLite" or "Microsoft SQL Server"; any other is refused). Throws db::DatabaseError with
// the driver's text.
std::unique_ptr<db::Connection> OpenOdbcConnection(const std::string& connectionString);

// A connection on a handle that another owner opened (IOdbcConnectionAccess): statements run
// on it, but it is neither closed nor committed here.
std::unique_ptr<db::Connection> BorrowOdbcConnection(void* connectionHandle, db::Dialect dialect);

// How many ODBC connections are open in this process (tests prove that failures leave none).
int LiveOdbcConnections();

}  // namespace tamsel::odbc
