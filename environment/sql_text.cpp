/*
 * Builds SQL text with the values written in as literals. DoubleQuotes doubles each single quote,
 * and Format fills the "%s" markers of a pattern with quoted values. Literal writes one value as a
 * literal for the dialect, WithValues puts literals in place of the "?" markers, and
 * SqliteReplaceIgnoringCase wraps an expression in replace() calls.
 */
#include "environment/sql_text.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace tamsel::sql {

std::string DoubleQuotes(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        result.push_back(c);
        // "O'Hara" becomes "O''Hara"; the caller supplies the surrounding quotes.
        if (c == '\'')
            result.push_back('\'');
    }
    return result;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string result;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // "a = '%s'" with {"O'Hara"} gives "a = 'O''Hara'". A '%' that is not followed by 's' is
        // copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next == values.end())
                throw std::logic_error("SQL pattern has more placeholders than values");
            result += DoubleQuotes(*next++);
            ++i;
        } else {
            result.push_back(pattern[i]);
        }
    }
    if (next != values.end())
        throw std::logic_error("SQL pattern has fewer placeholders than values");
    return result;
}

std::string Literal(db::Dialect dialect, std::string_view value) {
    const bool tsql = dialect == db::Dialect::TSql;
    // Under T-SQL, any byte of 0x80 or above, which is part of a non-ASCII UTF-8 character, makes
    // the literal an N'' string.
    const bool unicode = tsql && std::any_of(value.begin(), value.end(),
                                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const std::string open = unicode ? "N'" : "'";
    std::vector<std::string> pieces;
    std::string current;
    const auto close = [&] {
        pieces.push_back(open + DoubleQuotes(current) + "'");
        current.clear();
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A NUL byte cannot stand inside a quoted piece, so it becomes its own char(0) term. In
        // SQLite, "a\0b" gives 'a' || char(0) || 'b'.
        if (c == '\0') {
            close();
            pieces.emplace_back(unicode ? "nchar(0)" : "char(0)");
            continue;
        }
        current.push_back(c);
        const std::string_view rest = value.substr(i + 1);
        // T-SQL reads a backslash just before a line break in a literal as a line continuation, so
        // the piece ends after the backslash.
        if (tsql && c == '\\' && (rest.starts_with("\n") || rest.starts_with("\r\n")))
            close();  // the line break opens the next piece, away from the backslash
    }
    // A trailing NUL leaves an empty last piece '', and an empty value gives ''.
    close();
    if (pieces.size() == 1)
        return pieces.front();
    std::string joined;
    if (tsql)
        joined = "cast(" + pieces.front() + (unicode ? " as nvarchar(max))" : " as varchar(max))");
    else
        joined = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i)
        joined += (tsql ? " + " : " || ") + pieces[i];
    return joined;
}

std::string WithValues(db::Dialect dialect, std::string_view text, const db::Parameters& values) {
    std::string result;
    std::size_t next = 0;
    for (const char c : text) {
        // Markers are filled left to right, a '?' left over after the values run out stays as it
        // is, and surplus values are ignored.
        if (c == '?' && next < values.size())
            result += Literal(dialect, values[next++]);
        else
            result.push_back(c);
    }
    return result;
}

std::string SqliteReplaceIgnoringCase(std::string expression, std::string_view from, std::string_view to) {
    // "ab" gives the variants AB, Ab, aB and ab, four nested replace() calls with AB innermost.
    // Only ASCII letters double the count, so n letters give 2^n calls.
    std::vector<std::string> variants{""};
    for (const char c : from) {
        const auto u = static_cast<unsigned char>(c);
        const bool letter = std::isalpha(u) != 0 && u < 0x80;
        std::vector<std::string> longer;
        for (const std::string& variant : variants) {
            longer.push_back(variant + static_cast<char>(letter ? std::toupper(u) : u));
            if (letter)
                longer.push_back(variant + static_cast<char>(std::tolower(u)));
        }
        variants = std::move(longer);
    }
    for (const std::string& variant : variants)
        expression = "replace(" + expression + ", '" + DoubleQuotes(variant) + "', '" + DoubleQuotes(to) + "')";
    return expression;
}

}  // namespace tamsel::sql
