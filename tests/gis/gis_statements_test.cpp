// The T-SQL texts of the GIS commands: the host's own texts, and the lock that their writing
// transaction takes first on SQL Server.
#include "gis/admin_area_sql.h"
#include "gis/altitude_sql.h"
#include "gis/sample_rows.h"

#include <gtest/gtest.h>

namespace tamsel::gis {
namespace {

// The host's texts with a marker "?" where a value stood between quotes: the values are bound.
TEST(GisStatements, TSqlTextsAreTheHostsOwnWithMarkers) {
    struct Case {
        std::string_view text;
        const char* expected;
    };
    const Case cases[] = {
        {altitude_sql::kCountQualifier.tsql,
         "SELECT COUNT(*) FROM MEASUREMENT_QUALIFIER WHERE MEASUREMENT_QUALIFIER_KEY =? "},
        {altitude_sql::kCountExisting.tsql,
         "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = ? and MEASUREMENT_UNIT_KEY = ? "
         "and SAMPLE_KEY = ? "},
        {altitude_sql::kDeleteExisting.tsql,
         "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = ? AND MEASUREMENT_UNIT_KEY = ? "
         "AND SAMPLE_KEY = ? "},
        {altitude_sql::kInsert.tsql,
         "INSERT INTO sample_data VALUES (?, ?, ?, ?, ?, ?, ?, GETDATE(), NULL, NULL, ?)"},
        {admin_area_sql::kCountLinked.tsql,
         "select count(*) from sample_admin_areas where Admin_Area_Key = ? and Sample_Key = ? "},
        {admin_area_sql::kInsert.tsql, "INSERT INTO sample_admin_areas VALUES (?, ?, ?, ?, GETDATE(), 0, ?)"},
        {kSampleCustodian.tsql, "SELECT Custodian FROM Sample WHERE Sample_Key =? "},
        // first in each writing transaction: the sample's row keeps an update lock until it ends,
        // so that two commands writing for the same sample run one after the other
        {kLockSample.tsql, "select sample_key from sample with (updlock, holdlock) where sample_key = ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(kLockSample.sqlite, "select sample_key from sample where sample_key = ?")
        << "in SQLite the transaction itself holds the write lock";
    // The insert as the failure message shows it: the host's text with the values in place.
    EXPECT_EQ(sql::WithValues(db::Dialect::TSql, admin_area_sql::kInsert.tsql, {"N", "A", "S'1", "U", "C"}),
              "INSERT INTO sample_admin_areas VALUES ('N', 'A', 'S''1', 'U', GETDATE(), 0, 'C')");
}

}  // namespace
}  // namespace tamsel::gis
