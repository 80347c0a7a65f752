// The statements of the administrative-area command, in both dialects. Each %s takes a value
// with its quotes doubled (sql::Format).
#pragma once

#include "environment/sql_text.h"

namespace tamsel::gis::admin_area_sql {

inline constexpr sql::Statement kCountArea{"SELECT COUNT(*) FROM ADMIN_AREA WHERE ADMIN_AREA_KEY ='%s' ",
                                           "SELECT COUNT(*) FROM ADMIN_AREA WHERE ADMIN_AREA_KEY ='%s' "};

// area key, sample key
inline constexpr sql::Statement kCountLinked{
    "select count(*) from sample_admin_areas where Admin_Area_Key = '%s' and Sample_Key = '%s' ",
    "select count(*) from sample_admin_areas where Admin_Area_Key = '%s' and Sample_Key = '%s' "};

// new key, area key, sample key, user key, custodian
inline constexpr sql::Statement kInsert{
    "INSERT INTO sample_admin_areas VALUES ('%s', '%s', '%s', '%s', GETDATE(), 0, '%s')",
    "INSERT INTO sample_admin_areas VALUES ('%s', '%s', '%s', '%s', GETDATE(), 0, '%s')"};

}  // namespace tamsel::gis::admin_area_sql
