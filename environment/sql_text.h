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

// As Format, for values read back from the database, which may hold any character: a NUL, which
// ends the text of a statement, is written as the dialect's char(0) joined to the text around
// it, so the value arrives whole. Only for placeholders that stand alone between quotes.
std::string Format(db::Dialect dialect, std::string_view pattern, std::initializer_list<std::string_view> values);

// SQLite's replace() as T-SQL's acts under the host database's case-insensitive collation: the
// expression with every ASCII case variant of `from` replaced by `to`. A letter doubles the
// variants, so `from` is a short marker such as "(QQQ)".
std::string SqliteReplaceIgnoringCase(std::string expression, std::string_view from, std::string_view to);

}  // namespace tamsel::sql
