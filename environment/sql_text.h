// Building SQL text: each statement is held in both dialects, and every value placed
// between single quotes has its single quotes doubled.
#pragma once

#include "platform/ports/database.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace tamsel::sql {

// One statement in the two dialects, side by side in the module that owns it.
struct Statement {
    std::string_view tsql;
    std::string_view sqlite;

    std::string_view For(db::Dialect dialect) const {
        return dialect == db::Dialect::TSql ? tsql : sqlite;
    }
};

// "'" becomes "''": a value with a quote can neither break nor extend a statement.
std::string DoubleQuotes(std::string_view value);

// Replaces each "%s" of pattern, in order, by the next value with its quotes doubled.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace tamsel::sql
