// Opening the host database on Windows: ADO for the host's OLE DB connection strings, ODBC
// for strings that name an ODBC driver or data source.
#include "platform/ports/database.h"

#include "platform/dataaccess/connection_kind.h"
#include "platform/win32/ado_connection.h"
#include "platform/win32/odbc_connection.h"

namespace tamsel::db {

std::unique_ptr<Connection> OpenConnection(const std::string& connectionString) {
    switch (dataaccess::ChooseDataAccess(connectionString)) {
    case dataaccess::DataAccess::Odbc:
        return odbc::OpenOdbcConnection(connectionString);
    case dataaccess::DataAccess::Ado:
        break;
    }
    return ado::OpenAdoConnection(connectionString);
}

}  // namespace tamsel::db
