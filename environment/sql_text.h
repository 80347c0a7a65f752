// Building SQL text: each statement is held in both dialects. The add-in's statements carry
// their values as bound parameters (markers "?"); texts that the host stand-in builds for
// SQLite place values between single quotes with their quotes doubled.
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

// value as a literal of the dialect that reads back as value whole, for a statement shown to a
// person (the values the add-in sends are bound, never written into text). In T-SQL a backslash
// directly before LF or CR LF would vanish with the line break, and a NUL would end the text:
// the literal is split there, the backslash closing one piece and the break opening the next,
// a NUL joined as char(0); a split literal starts with a cast to varchar(max), since "+" of
// shorter strings cuts the result at 8,000 bytes. A value with characters beyond ASCII is a
// Unicode literal (N'...', nchar(0)). In SQLite only the NUL is split (char(0) joined by ||).
std::string Literal(db::Dialect dialect, std::string_view value);

// The statement as a person reads it, for a message: each marker "?" replaced by its value as
// a Literal of the dialect. Never sent: the values go to the server bound.
std::string WithValues(db::Dialect dialect, std::string_view text, const db::Parameters& values);

// SQLite's replace() as T-SQL's acts under the host database's case-insensitive collation: the
// expression with every ASCII case variant of `from` replaced by `to`. A letter doubles the
// variants, so `from` is a short marker such as "(QQQ)".
std::string SqliteReplaceIgnoringCase(std::string expression, std::string_view from, std::string_view to);

}  // namespace tamsel::sql
