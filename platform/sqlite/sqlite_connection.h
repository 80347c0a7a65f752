// The SQLite connection behind the data-access port (OpenConnection in database.h).
#pragma once

namespace tamsel::sqlite {

// How many SQLite connections are open in this process (tests prove that failures leave none).
int LiveConnections();

}  // namespace tamsel::sqlite
