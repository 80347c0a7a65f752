// The SQLite connection behind the data-access port (OpenConnection in database.h).
#pragma once

namespace tamsel::sqlite {

// How many connections are open in this process and not yet released (tests prove that
// failures leave none); released ones kept for reuse are counted by IdlePooledConnections.
int LiveConnections();

}  // namespace tamsel::sqlite
