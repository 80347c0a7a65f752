#include "platform/sqlite/statement_cache.h"

#include <utility>

namespace tamsel::sqlite {

namespace {

// Enough for the statements of a command and the lookups it makes on one sample.
constexpr std::size_t kStatements = 16;

}  // namespace

UniqueStatement StatementCache::Take(const std::string& sql) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->sql == sql) {
            UniqueStatement statement = std::move(entry->statement);
            entries_.erase(entry);
            return statement;
        }
    }
    return nullptr;
}

void StatementCache::Put(const std::string& sql, UniqueStatement statement) {
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    if (entries_.size() >= kStatements)
        entries_.erase(entries_.begin());
    entries_.push_back({sql, std::move(statement)});
}

}  // namespace tamsel::sqlite
