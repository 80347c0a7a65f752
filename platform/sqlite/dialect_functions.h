// What the SQLite dialect needs beside SQLite's own functions so that statements can keep the
// behaviour of their T-SQL twins.
#pragma once

#include <sqlite3.h>

namespace tamsel::sqlite {

// Registers on db:
//   GETDATE()         the local date and time as text 'YYYY-MM-DD HH:MM:SS.SSS'
//   RAISE_ERROR(msg)  makes the statement fail with msg (where SQL Server would fail)
// Returns SQLite's result code.
int RegisterDialectFunctions(sqlite3* db);

}  // namespace tamsel::sqlite
