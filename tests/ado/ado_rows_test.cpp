// Rows through the ADO layer, from the ADO double (Wine's ADO returns none).
#include "tests/ado/ado_fixture.h"

namespace tamsel::test {
namespace {

using adodouble::Result;
using adodouble::Value;

TEST_F(AdoTest, Smoke) {
    server().Answer("Select lat from sample where sample_key = 'K'", {Result::RowSet({"lat"}, {{Value::Number(54.5)}})});
    const auto connection = Open();
    const db::Row row = connection->QueryFirstRow("Select lat from sample where sample_key = 'K'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].Text(), "54.5");
}

}  // namespace
}  // namespace tamsel::test
