// The host's keys: the site ID of the database followed by an 8-character counter in base 36,
// the last counter of each table kept in LAST_KEY.
#pragma once

#include "platform/ports/database.h"

#include <string>
#include <string_view>

namespace tamsel::hostdb {

// The next counter: "0000000Z" gives "00000010". The last one, "ZZZZZZZZ", has no next.
std::string NextKeyCounter(std::string_view counter);

// A new key for a row of tableName (any case), free in that table, and the table's counter in
// LAST_KEY moved on to it. Runs in a savepoint, so it may run inside the caller's transaction.
std::string MakeNewKey(db::Connection& connection, const std::string& tableName);

}  // namespace tamsel::hostdb
