// The T-SQL texts of the GIS commands: the host's own texts, and the lock that their writing
// transaction takes first on SQL Server.
#include "gis/admin_area_sql.h"
#include "gis/altitude_sql.h"
#include "gis/sample_rows.h"

#include <gtest/gtest.h>

namespace tamsel::gis {
namespace {

TEST(GisStatements, TSqlTextsAreTheHostsOwn) {
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        const char* expected;
    };
    const Case cases[] = {
        {altitude_sql::kCountExisting.tsql, {"Q", "U", "S'1"},
         "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = 'Q' and MEASUREMENT_UNIT_KEY = 'U' "
         "and SAMPLE_KEY = 'S''1' "},
        {altitude_sql::kDeleteExisting.tsql, {"Q", "U", "S"},
         "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = 'Q' AND MEASUREMENT_UNIT_KEY = 'U' "
         "AND SAMPLE_KEY = 'S' "},
        {admin_area_sql::kCountLinked.tsql, {"A", "S"},
         "select count(*) from sample_admin_areas where Admin_Area_Key = 'A' and Sample_Key = 'S' "},
        {admin_area_sql::kInsert.tsql, {"N", "A", "S", "U", "C"},
         "INSERT INTO sample_admin_areas VALUES ('N', 'A', 'S', 'U', GETDATE(), 0, 'C')"},
        {kSampleCustodian.tsql, {"S"}, "SELECT Custodian FROM Sample WHERE Sample_Key ='S' "},
        // first in each writing transaction: the sample's row keeps an update lock until it ends,
        // so that two commands writing for the same sample run one after the other
        {kLockSample.tsql, {"S'1"}, "select sample_key from sample with (updlock, holdlock) where sample_key = 'S''1'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::Format(c.pattern, c.values), c.expected);
    EXPECT_EQ(kLockSample.sqlite, "select sample_key from sample where sample_key = '%s'")
        << "in SQLite the transaction itself holds the write lock";
}

}  // namespace
}  // namespace tamsel::gis
