// Which Windows data-access layer a connection string is meant for. The host hands over an
// ADO connection string ("Provider=SQLOLEDB;..."); a string that names an ODBC driver or data
// source and no OLE DB provider ("Driver={SQL Server};...", "DSN=recorder;...") is opened
// through ODBC directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::dataaccess {

struct ConnectionAttribute {
    std::string name;   // lower case, blanks around it dropped
    std::string value;  // without its braces or quotes, blanks around it dropped
};

// Splits name=value pairs at ";". A value may stand in braces (ODBC: "}}" inside stands for
// "}") or in double or single quotes (OLE DB: the quote doubled inside stands for itself);
// either way it may hold ";". Throws db::DatabaseError for a value whose braces or quotes are
// not closed, or a part without "=" that is not blank.
std::vector<ConnectionAttribute> ParseConnectionAttributes(std::string_view connectionString);

enum class DataAccess { Ado, Odbc };

// Odbc when the string names "Driver", "DSN" or "FileDSN" and no "Provider"; Ado otherwise
// (ADO itself turns a string without a provider to its ODBC provider).
DataAccess ChooseDataAccess(std::string_view connectionString);

// The ODBC string with "Timeout=" milliseconds added when its "Driver" is a SQLite driver
// and it sets no "Timeout" of its own; any other string unchanged. The SQLite ODBC driver
// waits that long for another writer's lock (100 s unless told), and its wait replaces the
// connection's PRAGMA busy_timeout: without this, a database another user keeps locked
// would hold the user's window for that long. A data source's own setting is left alone.
std::string WithSqliteLockTimeout(std::string_view connectionString, int milliseconds);

}  // namespace tamsel::dataaccess
