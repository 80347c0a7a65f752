// Values written as SQL literals for a statement shown to the user. The input, as a value, must
// read back whole as SQL Server reads literals (a model of its documented rules: doubled quotes,
// a backslash before a line break vanishing, char(n), "+" cutting at 8,000 bytes unless
// varchar(max)); and a statement with the value at its marker carries it whole.
#include "environment/sql_text.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/tsql_literal_decoder.h"

using tamsel::fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    // The values come from the database and the settings as UTF-8.
    if (!tamsel::fuzz::IsValidUtf8(value))
        return 0;
    const std::string literal = tamsel::sql::Literal(tamsel::db::Dialect::TSql, value);
    std::string read;
    try {
        read = tamsel::test::DecodeTsqlString(literal);
    } catch (const tamsel::test::TsqlDecodeError& e) {
        FUZZ_CHECK(false, Shown(literal) + ": " + e.what());
    }
    FUZZ_CHECK(read == value, Shown(literal) + " reads as " + Shown(read));

    const std::string shown = tamsel::sql::WithValues(tamsel::db::Dialect::TSql, "x = ?", {value});
    FUZZ_CHECK(shown == "x = " + literal, Shown(shown));
    return 0;
}
