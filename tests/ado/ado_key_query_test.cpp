// The prepared key query through the ADO layer: an ADO Command with a text, prepared, whose
// marker ":keyvalue" becomes a positional "?" bound to the key as a Unicode string parameter;
// and what its failures show the user. The ADO double follows ADO's documentation for the
// Command: a variable-length parameter needs a Size before it is appended, the provider binds
// the parameters in order, one to each marker, at Execute, and reports a binding it cannot
// make as a failure of Execute with its Errors.
#include "environment/host_connection.h"
#include "tests/ado/ado_fixture.h"
#include "tests/win32/box_answerer.h"

#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using adodouble::BoundParameter;
using adodouble::ProviderError;
using adodouble::Result;
using adodouble::Value;

constexpr long kVarWChar = 202;   // adVarWChar
constexpr long kParamInput = 1;   // adParamInput

TEST_F(AdoTest, TheKeyIsBoundAsAPreparedUnicodeParameter) {
    struct Case {
        const char* key;
        long size;  // in UTF-16 units, as adVarWChar counts characters
    };
    const Case cases[] = {
        {"TAMSEL0000000001", 16},
        {"O'Brien; DROP TABLE sample --", 29},  // a quote stays inside the value, out of the text
        {"Äß€𝄞", 5},                            // one character beyond the BMP is two units
        {"", 1},                                 // an empty key still has a Size, as Append requires
    };
    // The marker in a string literal and in a comment is text, not a marker.
    const std::string sql =
        "SELECT s.sample_key -- by :keyvalue\nFROM sample s WHERE s.survey_key = :keyvalue AND s.note <> ':keyvalue'";
    const std::string sent =
        "SELECT s.sample_key -- by :keyvalue\nFROM sample s WHERE s.survey_key = ? AND s.note <> ':keyvalue'";
    server().Answer(sent, {Result::RowSet({"sample_key"}, {{Value::Text("A")}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        server().calls.clear();
        server().parameterSets.clear();
        {
            const auto connection = Open();
            EXPECT_EQ(connection->QueryKeyColumn(sql, c.key), std::vector<std::string>{"A"});
        }
        EXPECT_EQ(server().calls, (std::vector<std::string>{"Open", "Command prepared " + sent, "Close"}));
        ASSERT_EQ(server().parameterSets.size(), 1u);
        ASSERT_EQ(server().parameterSets[0].size(), 1u);
        const BoundParameter& bound = server().parameterSets[0][0];
        EXPECT_EQ(bound.name, "keyvalue");
        EXPECT_EQ(bound.type, kVarWChar);
        EXPECT_EQ(bound.direction, kParamInput);
        EXPECT_EQ(bound.size, c.size);
        EXPECT_EQ(bound.valueType, VT_BSTR);
        EXPECT_EQ(bound.value, c.key);
    }
}

// A binding the provider refuses, a statement it cannot run, a batch without a row set: the
// layer's error carries the provider's words, and the key query shows the user its message.
TEST_F(AdoTest, AFailingKeyQueryShowsTheQueryError) {
    struct Case {
        const char* what;
        std::vector<Result> batch;
        const char* text;
    };
    const Case cases[] = {
        {"a binding the provider cannot make",
         {Result::Failure({{"Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if "
                            "available. No work was done.",
                            "", 0, "Microsoft OLE DB Provider for SQL Server", static_cast<HRESULT>(0x80040E21)}})},
         "Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if available. No work was "
         "done."},
        {"a key the key column cannot take",
         {Result::Failure({{"Conversion failed when converting the nvarchar value 'X' to data type int.", "22018", 245}})},
         "Conversion failed when converting the nvarchar value 'X' to data type int."},
        {"a syntax error",
         {Result::Failure({{"Incorrect syntax near 'FORM'.", "42000", 102},
                           {"Statement(s) could not be prepared.", "42000", 8180}})},
         "Incorrect syntax near 'FORM'.\nStatement(s) could not be prepared."},
        {"no row set at all", {Result::Count(3)}, "Operation is not allowed when the object is closed."},
    };
    const std::string sql = "SELECT sample_key FROM sample WHERE survey_key = :keyvalue";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().Answer("SELECT sample_key FROM sample WHERE survey_key = ?", c.batch);
        const auto connection = Open();
        EXPECT_EQ(DatabaseFailure([&] { connection->QueryKeyColumn(sql, "X"); }), c.text);
        // The key query of the commands shows "Error while doing query" in the error box.
        BoxAnswerer answerer("Tamsel", IDOK);
        EXPECT_EQ(env::RunKeyQuery(*connection, sql, "X"), std::nullopt);
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.text, L"Error while doing query");
        EXPECT_EQ(seen.icon, ::LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));  // IDI_ERROR
    }
}

}  // namespace
}  // namespace tamsel::test
