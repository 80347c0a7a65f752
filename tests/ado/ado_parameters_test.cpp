// Values bound to a statement's markers "?" through the ADO layer: an ADO Command with the
// text, not prepared, and one input parameter per marker in order, each a Unicode string whose
// Size is its length in UTF-16 units: adVarWChar (nvarchar) up to 4,000 units, adLongVarWChar
// (nvarchar(max)) beyond, so that SQL Server cuts nothing. The ADO double follows ADO's
// documentation for the Command and records each parameter as the provider receives it; a
// statement whose markers and parameters differ in number fails as the provider fails it.
#include "platform/ports/text.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/awkward_values.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using adodouble::BoundParameter;
using adodouble::Result;
using adodouble::Value;

constexpr long kVarWChar = 202;      // adVarWChar
constexpr long kLongVarWChar = 203;  // adLongVarWChar
constexpr long kParamInput = 1;      // adParamInput

TEST_F(AdoTest, BoundValuesArriveWholeAsUnicodeParameters) {
    const std::string sql = "update sample set comment = ? where sample_key = ?";
    server().Answer(sql, {Result::Count(1)});
    std::vector<AwkwardValue> values = AwkwardValues();
    values.push_back({"4,000 characters, the longest nvarchar(n)", std::string(4000, 'x')});
    values.push_back({"4,001 characters", std::string(4001, 'x')});
    for (const auto& [what, value] : values) {
        SCOPED_TRACE(what);
        server().calls.clear();
        server().parameterSets.clear();
        {
            const auto connection = Open();
            connection->Execute(sql, {value, "TAMSEL0000000001"});
        }
        EXPECT_EQ(server().calls, (std::vector<std::string>{"Open", "Command " + sql, "Close"}));
        ASSERT_EQ(server().parameterSets.size(), 1u);
        const std::vector<BoundParameter>& bound = server().parameterSets[0];
        ASSERT_EQ(bound.size(), 2u);
        const long units = static_cast<long>(port::Utf8ToUtf16(value).size());
        EXPECT_EQ(bound[0].type, units > 4000 ? kLongVarWChar : kVarWChar);
        EXPECT_EQ(bound[0].direction, kParamInput);
        EXPECT_EQ(bound[0].size, std::max(1L, units));
        EXPECT_EQ(bound[0].valueType, VT_BSTR);
        EXPECT_EQ(bound[0].value, value);
        EXPECT_EQ(bound[1].value, "TAMSEL0000000001");
        EXPECT_EQ(bound[1].type, kVarWChar);
    }
}

TEST_F(AdoTest, AQueryWithBoundValuesReadsItsFirstRow) {
    const std::string sql = "execute usp_SampleDetails_Get ?";
    server().Answer(sql, {Result::Count(2), Result::RowSet({"Sample_Key", "Comment"},
                                                           {{Value::Text("K'1"), Value::Text("C:\\Fotos\\")}})});
    const auto connection = Open();
    const db::Row row = connection->QueryFirstRow(sql, {"K'1"});
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1].Text(), "C:\\Fotos\\");
    ASSERT_EQ(server().parameterSets.size(), 1u);
    EXPECT_EQ(server().parameterSets[0].at(0).value, "K'1");
    // Without values the text goes as it is, through the connection.
    server().Answer("select 1", {Result::RowSet({"x"}, {{Value::Integer(1)}})});
    EXPECT_EQ(connection->QueryFirstRow("select 1")[0].AsInteger(), 1);
    EXPECT_EQ(server().calls.back(), "Execute select 1");
}

TEST_F(AdoTest, MarkersAndValuesThatDoNotMatchFail) {
    const std::string sql = "select count(*) from sample where sample_key = ? and survey_key = ?";
    server().Answer(sql, {Result::RowSet({"n"}, {{Value::Integer(0)}})});
    const auto connection = Open();
    EXPECT_EQ(DatabaseFailure([&] { connection->QueryFirstRow(sql, {"A"}); }),
              "No value given for one or more required parameters.");
    EXPECT_EQ(DatabaseFailure([&] { connection->Execute(sql, {"A", "B", "C"}); }),
              "No value given for one or more required parameters.");
}

}  // namespace
}  // namespace tamsel::test
