// Whether the host database has one of its scalar functions, in both dialects; %s takes the
// name without schema, its quotes doubled (sql::Format). SQL Server shows an object's metadata
// only to a user with some right on it, so the count is what the connection's user can call;
// SQLite lists the functions registered on the connection (the host's module among them).
#pragma once

#include "environment/sql_text.h"

namespace tamsel::setupcheck {

inline constexpr sql::Statement kCountHostFunction{
    "select count(*) from sys.objects where object_id = OBJECT_ID('dbo.%s') and type in ('FN', 'FS')",
    "SELECT count(*) FROM pragma_function_list WHERE name = lower('%s')"};

}  // namespace tamsel::setupcheck
