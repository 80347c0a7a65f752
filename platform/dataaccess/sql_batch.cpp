/*
 * Scans SQL text character by character. SkipQuotedOrComment steps over whole strings, quoted
 * names and comments, so neither ReplaceKeyMarker nor SplitSqliteBatch looks inside them.
 * ReplaceKeyMarker copies the text, turning each standalone ":keyvalue" into "?" and counting the
 * replacements. SplitSqliteBatch cuts the text at ";", tracking for each statement whether it
 * holds code and whether it is a CREATE TRIGGER, whose ";" end it only right after END. The
 * dialect rules all sit in SkipQuotedOrComment: nested block comments and doubled "]" for T-SQL
 * only, backquotes for SQLite only.
 */
#include "platform/dataaccess/sql_batch.h"

#include <cctype>

namespace tamsel::dataaccess {

namespace {

constexpr std::string_view kMarker = ":keyvalue";

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as name characters, so a marker followed by a UTF-8 letter is part
    // of a longer name and is left alone.
    return std::isalnum(u) != 0 || c == '_' || c == '$' || c == '@' || c == '#' || u >= 0x80;
}

// Where the string, quoted name or comment that starts at pos ends (one past its last
// character, or the end of the text when it is not closed); pos itself when none starts there.
std::size_t SkipQuotedOrComment(std::string_view sql, std::size_t pos, db::Dialect dialect) {
    const char c = sql[pos];
    // Past the end, next gives '\0', so lookahead needs no bounds check.
    const auto next = [&](std::size_t at) { return at < sql.size() ? sql[at] : '\0'; };
    if (c == '-' && next(pos + 1) == '-') {
        const std::size_t end = sql.find('\n', pos);
        // A line comment includes its line feed; without one it runs to the end of the text.
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '/' && next(pos + 1) == '*') {
        // T-SQL nests block comments; SQLite ends at the first "*/".
        int depth = 1;
        std::size_t at = pos + 2;
        while (at < sql.size()) {
            if (sql[at] == '*' && next(at + 1) == '/') {
                at += 2;
                if (--depth == 0)
                    return at;
            } else if (dialect == db::Dialect::TSql && sql[at] == '/' && next(at + 1) == '*') {
                at += 2;
                ++depth;
            } else {
                ++at;
            }
        }
        return sql.size();
    }
    char close = '\0';
    bool doubled = true;  // a doubled closing character stands for itself
    if (c == '\'' || c == '"') {
        close = c;
    } else if (c == '[') {
        close = ']';
        // In SQLite a "[" name ends at the first "]"; in T-SQL "]]" inside stands for "]".
        doubled = dialect == db::Dialect::TSql;
    } else if (c == '`' && dialect == db::Dialect::SQLite) {
        close = '`';
    } else {
        // Returning pos itself tells the callers that nothing quoted starts here.
        return pos;
    }
    std::size_t at = pos + 1;
    while (at < sql.size()) {
        if (sql[at] == close) {
            if (doubled && next(at + 1) == close) {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    // An unclosed string or name swallows the rest of the text.
    return sql.size();
}

std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

MarkedStatement ReplaceKeyMarker(std::string_view sql, db::Dialect dialect) {
    MarkedStatement marked;
    marked.text.reserve(sql.size());
    std::size_t pos = 0;
    while (pos < sql.size()) {
        const std::size_t skipped = SkipQuotedOrComment(sql, pos, dialect);
        if (skipped != pos) {
            marked.text.append(sql.substr(pos, skipped - pos));
            pos = skipped;
            continue;
        }
        // The character before must neither go on a name nor be ":", so "@x:keyvalue" and
        // "::keyvalue" are not replaced.
        const bool startsName = pos == 0 || (!IsNameChar(sql[pos - 1]) && sql[pos - 1] != ':');
        if (startsName && sql.substr(pos, kMarker.size()) == kMarker &&
            (pos + kMarker.size() == sql.size() || !IsNameChar(sql[pos + kMarker.size()]))) {
            marked.text.push_back('?');
            ++marked.markerCount;
            pos += kMarker.size();
            continue;
        }
        marked.text.push_back(sql[pos]);
        ++pos;
    }
    return marked;
}

std::vector<std::string> SplitSqliteBatch(std::string_view sql) {
    std::vector<std::string> statements;
    std::size_t start = 0;
    bool hasCode = false;            // the statement holds more than blanks and comments
    std::vector<std::string> words;  // its first words, to know a trigger
    bool inTrigger = false;
    bool lastWasEnd = false;  // the last token was the word END
    std::size_t pos = 0;
    // Resets the state of each statement. start = end + 1 skips the ";". After the final call,
    // start lies past the text but is no longer read.
    const auto finish = [&](std::size_t end) {
        if (hasCode)
            statements.emplace_back(sql.substr(start, end - start));
        start = end + 1;
        hasCode = false;
        words.clear();
        inTrigger = false;
        lastWasEnd = false;
    };
    while (pos < sql.size()) {
        const std::size_t skipped = SkipQuotedOrComment(sql, pos, db::Dialect::SQLite);
        if (skipped != pos) {
            const char c = sql[pos];
            // A comment alone leaves a statement empty, so it is dropped. A string or quoted name
            // breaks a preceding END.
            if (c != '-' && c != '/') {  // a string or quoted name is code; a comment is not
                hasCode = true;
                lastWasEnd = false;
            }
            pos = skipped;
            continue;
        }
        const char c = sql[pos];
        if (c == ';') {
            // Inside a trigger body, a ";" ends the statement only right after END. Any other ";"
            // stays in the statement text.
            if (!inTrigger || lastWasEnd) {
                finish(pos);
            } else {
                lastWasEnd = false;
            }
            ++pos;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++pos;
            continue;
        }
        hasCode = true;
        if (IsNameChar(c)) {
            std::size_t end = pos;
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            const std::string word = Upper(sql.substr(pos, end - pos));
            lastWasEnd = word == "END";
            // Only the first three words are kept: "CREATE TRIGGER" is caught at two words, and
            // "CREATE TEMP TRIGGER" at three.
            if (words.size() < 3) {
                words.push_back(word);
                // CREATE [TEMP | TEMPORARY] TRIGGER: its body's ";" do not end it.
                inTrigger = inTrigger || (words[0] == "CREATE" && word == "TRIGGER" &&
                                          (words.size() == 2 || words[1] == "TEMP" || words[1] == "TEMPORARY"));
            }
            pos = end;
            continue;
        }
        // Any other character, such as "(" or ",", between END and ";" means the next ";" does not
        // end the trigger.
        lastWasEnd = false;
        ++pos;
    }
    // Text after the last ";" forms a statement too, kept only if it holds code.
    finish(sql.size());
    return statements;
}

}  // namespace tamsel::dataaccess
