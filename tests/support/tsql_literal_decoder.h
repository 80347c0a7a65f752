// How SQL Server reads a string expression of literals: what the server makes of the text that
// a statement carries for a value. The documented rules: '' stands for one quote; a backslash
// directly before LF or CR LF inside a literal is a line continuation and vanishes with the
// break; char(n) and nchar(n) give that character; "+" joins, and cuts the result at 8,000
// bytes (4,000 characters for nvarchar) unless a piece is varchar(max) or nvarchar(max), which
// cast(... as [n]varchar(max)) and convert([n]varchar(max), ...) make. A literal longer than
// 8,000 bytes is (n)varchar(max) itself. A character outside the code page (here beyond
// Latin-1) in a literal without N becomes "?".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tamsel::test {

class TsqlDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The UTF-8 text of the string expression, as the server reads it; throws TsqlDecodeError
// for anything that is not such an expression.
std::string DecodeTsqlString(std::string_view expression);

}  // namespace tamsel::test
