// SQL text as the ADO and ODBC layers hand it to a provider: the key query's named marker
// ":keyvalue" becomes the positional marker "?", and a SQLite batch becomes single statements
// (the SQLite ODBC driver runs one statement per call; SQL Server runs the whole batch).
// Quoted strings, quoted names and comments are never touched.
#pragma once

#include "platform/ports/database.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::dataaccess {

struct MarkedStatement {
    std::string text;     // the statement with every ":keyvalue" replaced by "?"
    int markerCount = 0;  // how many "?" stand for the key, in order
};

// Replaces the marker ":keyvalue" (a name ends at the first character that cannot go on a
// name) wherever it stands outside strings, quoted names and comments.
MarkedStatement ReplaceKeyMarker(std::string_view sql, db::Dialect dialect);

// Splits a SQLite batch into its statements, each without its closing ";". Statements holding
// only blanks and comments are dropped; a trigger body keeps its inner ";" up to the first
// "END;", as sqlite3_complete reads it (so a CASE ... END right before a ";" in a trigger body
// ends the trigger early: write such a body without that ";"). A batch that ends
// inside a string, a quoted name or a comment keeps that rest as its last statement, for the
// provider to refuse.
std::vector<std::string> SplitSqliteBatch(std::string_view sql);

}  // namespace tamsel::dataaccess
