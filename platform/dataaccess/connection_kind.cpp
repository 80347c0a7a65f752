/*
 * Parses a connection string into lower-case name/value pairs and bases two decisions on them:
 * which data-access layer opens the string, and whether a SQLite ODBC string gets a lock timeout.
 * ParseConnectionAttributes walks the text left to right with one cursor. Both ChooseDataAccess
 * and WithSqliteLockTimeout parse first, so a malformed string throws db::DatabaseError from
 * either before anything is decided. The string itself is only ever changed at its end.
 */
#include "platform/dataaccess/connection_kind.h"

#include "platform/ports/database.h"

#include <algorithm>
#include <cctype>

namespace tamsel::dataaccess {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Reads the enclosed value that opens at pos (a brace or a quote); gives the value and moves
// pos past its closing character.
std::string ReadEnclosed(std::string_view text, std::size_t& pos, const std::string& name) {
    // A brace closes with "}", a quote with the same quote.
    const char open = text[pos];
    const char close = open == '{' ? '}' : open;
    std::string value;
    for (std::size_t at = pos + 1; at < text.size(); ++at) {
        if (text[at] != close) {
            value.push_back(text[at]);
            continue;
        }
        // A doubled closing character is kept once and reading goes on: "{a}}b}" gives "a}b".
        if (at + 1 < text.size() && text[at + 1] == close) {
            value.push_back(close);
            ++at;
            continue;
        }
        pos = at + 1;
        return value;
    }
    // The text ended before a lone closing character.
    throw db::DatabaseError("Invalid connection string: the value of " + name + " is not closed");
}

}  // namespace

std::vector<ConnectionAttribute> ParseConnectionAttributes(std::string_view text) {
    std::vector<ConnectionAttribute> attributes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // With no ";" left this is text.size(), so the last part runs to the end, and pos =
        // semicolon + 1 then ends the loop.
        const std::size_t semicolon = std::min(text.find(';', pos), text.size());
        const std::size_t equals = text.find('=', pos);
        // An "=" past this part's ";" belongs to a later part. Blank parts, as in ";;" or a
        // trailing ";", are passed over; any other text without "=" is refused.
        if (equals == std::string_view::npos || equals > semicolon) {
            const std::string_view part = Trim(text.substr(pos, semicolon - pos));
            if (!part.empty())
                throw db::DatabaseError("Invalid connection string attribute: " + std::string(part));
            pos = semicolon + 1;
            continue;
        }
        ConnectionAttribute attribute{Lower(Trim(text.substr(pos, equals - pos))), {}};
        std::size_t valueStart = equals + 1;
        // Leading blanks other than a line feed are skipped only to see whether the value opens
        // with a brace or quote, so "Driver= {SQL Server}" is still read as enclosed.
        while (valueStart < text.size() && IsBlank(text[valueStart]) && text[valueStart] != '\n')
            ++valueStart;
        if (valueStart < text.size() && (text[valueStart] == '{' || text[valueStart] == '"' || text[valueStart] == '\'')) {
            std::size_t after = valueStart;
            attribute.value = ReadEnclosed(text, after, attribute.name);
            const std::size_t end = std::min(text.find(';', after), text.size());
            // Only blanks may follow the closing character before the next ";": "Pwd='a' x;"
            // throws.
            if (!Trim(text.substr(after, end - after)).empty())
                throw db::DatabaseError("Invalid connection string: text after the enclosed value of " +
                                        attribute.name);
            // The enclosed value may hold ";", so the next part starts after the first ";" past
            // the closer, not at the one found before.
            pos = end + 1;
        } else {
            // An unenclosed value keeps its inner blanks: "Data Source = my db ;" gives "my db".
            attribute.value = std::string(Trim(text.substr(equals + 1, semicolon - equals - 1)));
            pos = semicolon + 1;
        }
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

DataAccess ChooseDataAccess(std::string_view connectionString) {
    bool provider = false;
    bool odbc = false;
    for (const ConnectionAttribute& attribute : ParseConnectionAttributes(connectionString)) {
        provider = provider || attribute.name == "provider";
        odbc = odbc || attribute.name == "driver" || attribute.name == "dsn" || attribute.name == "filedsn";
    }
    // A provider wins over a driver or DSN: "Provider=MSDASQL;DSN=x" gives Ado.
    return odbc && !provider ? DataAccess::Odbc : DataAccess::Ado;
}

std::string WithSqliteLockTimeout(std::string_view connectionString, int milliseconds) {
    bool sqliteDriver = false;
    bool timeout = false;
    for (const ConnectionAttribute& attribute : ParseConnectionAttributes(connectionString)) {
        if (attribute.name == "driver")
            sqliteDriver = Lower(attribute.value).find("sqlite") != std::string::npos;
        timeout = timeout || attribute.name == "timeout";
    }
    std::string result(connectionString);
    if (!sqliteDriver || timeout)
        return result;
    // Trailing blanks go and a ";" is added if missing: "Driver={SQLite3};Database=a.db " with
    // 5000 becomes "Driver={SQLite3};Database=a.db;Timeout=5000".
    while (!result.empty() && std::isspace(static_cast<unsigned char>(result.back())))
        result.pop_back();
    if (!result.empty() && result.back() != ';')
        result += ';';
    return result + "Timeout=" + std::to_string(milliseconds);
}

}  // namespace tamsel::dataaccess
