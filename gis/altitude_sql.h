// The statements of the altitude command, in both dialects. Each marker "?" takes a value,
// bound as a parameter.
#pragma once

#include "environment/sql_text.h"

namespace tamsel::gis::altitude_sql {

inline constexpr sql::Statement kCountQualifier{
    "SELECT COUNT(*) FROM MEASUREMENT_QUALIFIER WHERE MEASUREMENT_QUALIFIER_KEY =? ",
    "SELECT COUNT(*) FROM MEASUREMENT_QUALIFIER WHERE MEASUREMENT_QUALIFIER_KEY =? "};

inline constexpr sql::Statement kCountUnit{
    "SELECT COUNT(*) FROM MEASUREMENT_UNIT WHERE MEASUREMENT_UNIT_KEY =? ",
    "SELECT COUNT(*) FROM MEASUREMENT_UNIT WHERE MEASUREMENT_UNIT_KEY =? "};

// qualifier key, unit key, sample key
inline constexpr sql::Statement kCountExisting{
    "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = ? and MEASUREMENT_UNIT_KEY = ? "
    "and SAMPLE_KEY = ? ",
    "select COUNT(*) from sample_data where MEASUREMENT_QUALIFIER_KEY = ? and MEASUREMENT_UNIT_KEY = ? "
    "and SAMPLE_KEY = ? "};

// qualifier key, unit key, sample key
inline constexpr sql::Statement kDeleteExisting{
    "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = ? AND MEASUREMENT_UNIT_KEY = ? "
    "AND SAMPLE_KEY = ? ",
    "DELETE FROM sample_data WHERE MEASUREMENT_QUALIFIER_KEY = ? AND MEASUREMENT_UNIT_KEY = ? "
    "AND SAMPLE_KEY = ? "};

// new key, altitude, accuracy, qualifier key, unit key, sample key, user key, custodian
inline constexpr sql::Statement kInsert{
    "INSERT INTO sample_data VALUES (?, ?, ?, ?, ?, ?, ?, GETDATE(), NULL, NULL, ?)",
    "INSERT INTO sample_data VALUES (?, ?, ?, ?, ?, ?, ?, GETDATE(), NULL, NULL, ?)"};

}  // namespace tamsel::gis::altitude_sql
