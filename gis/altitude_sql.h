// The statements of the altitude command, in both dialects. Each %s takes a value with its
// quotes doubled (sql::Format).
#pragma once

#include "environment/sql_text.h"

namespace tamsel::gis::altitude_sql {

inline constexpr sql::Statement kCountQualifier{
    "SELECT COUNT(*) FROM MEASUREMENT_QUALIFIER WHERE MEASUREMENT_QUALIFIER_KEY ='%s' ",
    "SELECT COUNT(*) FROM MEASUREMENT_QUALIFIER WHERE MEASUREMENT_QUALIFIER_KEY ='%s' "};

inline constexpr sql::Statement kCountUnit{
    "SELECT COUNT(*) FROM MEASUREMENT_UNIT WHERE MEASUREMENT_UNIT_KEY ='%s' ",
    "SELECT COUNT(*) FROM MEASUREMENT_UNIT WHERE MEASUREMENT_UNIT_KEY ='%s' "};

// qualifier key, unit key, sample key
inline constexpr sql::Statement kCountExisting{
    "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = '%s' and MEASUREMENT_UNIT_KEY = '%s' "
    "and SAMPLE_KEY = '%s' ",
    "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = '%s' and MEASUREMENT_UNIT_KEY = '%s' "
    "and SAMPLE_KEY = '%s' "};

// qualifier key, unit key, sample key
inline constexpr sql::Statement kDeleteExisting{
    "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = '%s' AND MEASUREMENT_UNIT_KEY = '%s' "
    "AND SAMPLE_KEY = '%s' ",
    "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = '%s' AND MEASUREMENT_UNIT_KEY = '%s' "
    "AND SAMPLE_KEY = '%s' "};

// new key, altitude, accuracy, qualifier key, unit key, sample key, user key, custodian
inline constexpr sql::Statement kInsert{
    "INSERT INTO sample_data VALUES ('%s', '%s', '%s', '%s', '%s', '%s', '%s', GETDATE(), NULL, NULL, '%s')",
    "INSERT INTO sample_data VALUES ('%s', '%s', '%s', '%s', '%s', '%s', '%s', GETDATE(), NULL, NULL, '%s')"};

}  // namespace tamsel::gis::altitude_sql
