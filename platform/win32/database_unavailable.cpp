// Until the Windows data layer exists, every opening fails as a database error, so the
// commands show their connection message instead of failing to link.
#include "platform/ports/database.h"

namespace tamsel::db {

std::unique_ptr<Connection> OpenConnection(const std::string&) {
    throw DatabaseError("No data-access layer in this build");
}

}  // namespace tamsel::db
