// The statements of the administrative-area command, in both dialects. Each marker "?" takes a
// value, bound as a parameter.
#pragma once

#include "environment/sql_text.h"

namespace tamsel::gis::admin_area_sql {

inline constexpr sql::Statement kCountArea{"SELECT COUNT(*) FROM ADMIN_AREA WHERE ADMIN_AREA_KEY =? ",
                                           "SELECT COUNT(*) FROM ADMIN_AREA WHERE ADMIN_AREA_KEY =? "};

// area key, sample key
inline constexpr sql::Statement kCountLinked{
    "select count(*) from sample_admin_areas where Admin_Area_Key = ? and Sample_Key = ? ",
    "select count(*) from sample_admin_areas where Admin_Area_Key = ? and Sample_Key = ? "};

// new key, area key, sample key, user key, custodian
inline constexpr sql::Statement kInsert{
    "INSERT INTO sample_admin_areas VALUES (?, ?, ?, ?, GETDATE(), 0, ?)",
    "INSERT INTO sample_admin_areas VALUES (?, ?, ?, ?, GETDATE(), 0, ?)"};

}  // namespace tamsel::gis::admin_area_sql
