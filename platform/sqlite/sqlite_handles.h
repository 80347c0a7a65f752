// Sole owners of SQLite's handles: a closed connection and a finalized statement on every path.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>

namespace tamsel::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
struct SqliteFree {
    void operator()(void* memory) const noexcept { sqlite3_free(memory); }
};

using UniqueDatabase = std::unique_ptr<sqlite3, DatabaseCloser>;
using UniqueStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
// Texts that SQLite allocates for us (error messages of sqlite3_exec, sqlite3_load_extension).
using UniqueSqliteText = std::unique_ptr<char, SqliteFree>;

// SQLite's SQLITE_TRANSIENT without its C cast: SQLite copies the text before it returns.
inline sqlite3_destructor_type Transient() {
    return reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));
}

}  // namespace tamsel::sqlite
