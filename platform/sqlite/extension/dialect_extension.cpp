// The dialect functions (GETDATE, RAISE_ERROR) as a loadable SQLite module, for connections
// that SQLite is not opened by this program: the SQLite ODBC driver loads it with the other
// modules its connection string names (LoadExt=). Built from the same source as the SQLite
// layer's own registration, with TAMSEL_SQLITE_EXTENSION set.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/sqlite/dialect_functions.h"

// SQLite finds this entry point from the file name libtamsel_dialect.
extern "C" __attribute__((visibility("default"))) int sqlite3_tamseldialect_init(sqlite3* db, char** errorMessage,
                                                                                   const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = tamsel::sqlite::RegisterDialectFunctions(db);
    if (rc != SQLITE_OK && errorMessage != nullptr)
        *errorMessage = sqlite3_mprintf("Cannot register the dialect functions: %s", sqlite3_errstr(rc));
    return rc;
}
