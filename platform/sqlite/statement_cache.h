// Prepared statements kept on a connection by their exact text, as a server keeps the plan of
// a statement it has run: a text that comes again skips SQLite's parser and planner.
#pragma once

#include "platform/sqlite/sqlite_handles.h"

#include <string>
#include <vector>

namespace tamsel::sqlite {

class StatementCache {
public:
    // The statement kept for sql, ready to run with nothing bound, or an empty one.
    UniqueStatement Take(const std::string& sql);
    // Keeps statement for sql, reset and unbound; the one used longest ago goes when it is full.
    void Put(const std::string& sql, UniqueStatement statement);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string sql;
        UniqueStatement statement;
    };
    std::vector<Entry> entries_;  // used longest ago first
};

}  // namespace tamsel::sqlite
