// The ADO connection behind the data-access port, for the host's OLE DB connection strings
// ("Provider=SQLOLEDB;..."): SQL Server, statements in T-SQL.
#pragma once

#include "platform/ports/database.h"

#include <memory>
#include <string>

namespace tamsel::ado {

// Creates an ADO Connection with login prompting off and opens it with connectionString.
// Throws db::DatabaseError with the provider's text (its Errors collection).
std::unique_ptr<db::Connection> OpenAdoConnection(const std::string& connectionString);

}  // namespace tamsel::ado
