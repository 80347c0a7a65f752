/*
 * Turns an ADO-style connection string into ConnectionSettings. SplitPairs cuts the string into
 * lower-cased names and trimmed or unquoted values. ParseConnectionString accepts only the names
 * provider, data source and extension, and maps both paths through posix::MapPath. Any unknown
 * name, malformed part, missing provider or missing data source throws db::DatabaseError. A
 * repeated data source or extension keeps its last value.
 */
#include "platform/sqlite/connection_string.h"

#include "platform/ports/database.h"
#include "platform/posix/paths.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace tamsel::sqlite {

namespace {

std::string Trim(std::string_view text) {
    // The cast to unsigned char keeps std::isspace from receiving a negative char, which is
    // undefined.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The text of a quoted value: each doubled quote stands for one.
std::string Undouble(const std::string& quoted, char quote) {
    std::string value;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        value.push_back(quoted[i]);
        // The caller has already checked that quotes inside come in pairs, so the second of each
        // pair is skipped: a""b with quote " gives a"b.
        if (quoted[i] == quote)
            ++i;
    }
    return value;
}

// Splits at ";" outside quotes; a quoted value keeps its ";" and loses its quotes.
std::vector<std::pair<std::string, std::string>> SplitPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t equals = text.find('=', pos);
        const std::size_t semicolon = text.find(';', pos);
        // A part with no "=" before the next ";" is such a part: in "a;b=c" the part "a" throws,
        // while empty parts as in ";;" are skipped.
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            // A part without "=": only blanks are allowed there.
            const std::size_t end = semicolon == std::string::npos ? text.size() : semicolon;
            if (!Trim(std::string_view(text).substr(pos, end - pos)).empty())
                throw db::DatabaseError("Invalid connection string attribute: " +
                                        Trim(std::string_view(text).substr(pos, end - pos)));
            // For the last part pos passes text.size() and the loop ends.
            pos = end + 1;
            continue;
        }
        // Trimming and lower-casing let " Data Source =" match "data source"; inner blanks must
        // match exactly.
        std::string name = Lower(Trim(std::string_view(text).substr(pos, equals - pos)));
        std::size_t valueStart = equals + 1;
        // Only spaces are skipped here, so a value that starts with a tab before its quote is read
        // unquoted.
        while (valueStart < text.size() && text[valueStart] == ' ')
            ++valueStart;
        std::string value;
        if (valueStart < text.size() && (text[valueStart] == '"' || text[valueStart] == '\'')) {
            // Up to the closing quote; the quote written twice stands for itself.
            const char quote = text[valueStart];
            std::size_t close = valueStart + 1;
            for (;;) {
                close = text.find(quote, close);
                if (close == std::string::npos)
                    throw db::DatabaseError("Invalid connection string: unclosed quote in the value of " +
                                            name);
                // A doubled quote is part of the value: in 'it''s' the search steps past '' and
                // stops at the final quote.
                if (close + 1 < text.size() && text[close + 1] == quote) {
                    close += 2;
                    continue;
                }
                break;
            }
            value = Undouble(text.substr(valueStart + 1, close - valueStart - 1), quote);
            const std::size_t next = text.find(';', close + 1);
            // Only blanks may lie between the closing quote and the next ";", so "x" y; throws.
            if (!Trim(std::string_view(text).substr(close + 1, (next == std::string::npos ? text.size() : next) - close - 1)).empty())
                throw db::DatabaseError("Invalid connection string: text after the quoted value of " +
                                        name);
            pos = next == std::string::npos ? text.size() : next + 1;
        } else {
            const std::size_t end = semicolon == std::string::npos ? text.size() : semicolon;
            // The unquoted value runs to the first ";" after the "=", so in x=a=b the value is
            // a=b.
            value = Trim(std::string_view(text).substr(equals + 1, end - equals - 1));
            pos = end + 1;
        }
        pairs.emplace_back(std::move(name), std::move(value));
    }
    return pairs;
}

}  // namespace

ConnectionSettings ParseConnectionString(const std::string& connectionString) {
    // A path would end at a zero byte and name another file than the one written.
    if (connectionString.find('\0') != std::string::npos)
        throw db::DatabaseError("Invalid connection string: it holds a zero byte");
    ConnectionSettings settings;
    bool provider = false;
    for (const auto& [name, value] : SplitPairs(connectionString)) {
        if (name == "provider") {
            // The provider is compared without case, so "SQLite" is accepted.
            if (Lower(value) != "sqlite")
                throw db::DatabaseError("Provider cannot be found: " + value);
            provider = true;
        } else if (name == "data source") {
            // An empty value stays empty instead of being mapped, and for the data source it then
            // fails the check below.
            settings.dataSource = value.empty() ? std::string() : posix::MapPath(value);
        } else if (name == "extension") {
            settings.extension = value.empty() ? std::string() : posix::MapPath(value);
        } else {
            throw db::DatabaseError("Invalid connection string attribute: " + name);
        }
    }
    // Both checks run after all pairs, so the order of names in the string does not matter.
    if (!provider)
        throw db::DatabaseError("Provider not named in the connection string");
    if (settings.dataSource.empty())
        throw db::DatabaseError("Data Source not named in the connection string");
    return settings;
}

}  // namespace tamsel::sqlite
