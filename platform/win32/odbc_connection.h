// The ODBC connection behind the data-access port, for connection strings that name an ODBC
// driver or data source: SQL Server's ODBC drivers on Windows, and the SQLite ODBC driver that
// the tests reach through Wine's odbc32.
#pragma once

#include "platform/ports/database.h"

#include <memory>
#include <string>

namespace tamsel::odbc {

// Connects without ever prompting; the dialect comes from the database's product name
// ("SQLite" or "Microsoft SQL Server"; any other is refused). Throws db::DatabaseError with
// the driver's text.
std::unique_ptr<db::Connection> OpenOdbcConnection(const std::string& connectionString);

// How many ODBC connections are open in this process (tests prove that failures leave none).
int LiveOdbcConnections();

}  // namespace tamsel::odbc
