// Reads both GIS commands make on their connection before they insert a row.
#pragma once

#include "environment/sql_text.h"
#include "platform/ports/database.h"

#include <string>

namespace tamsel::gis {

// The sample's custodian, copied into every row the commands insert.
inline constexpr sql::Statement kSampleCustodian{"SELECT Custodian FROM Sample WHERE Sample_Key ='%s' ",
                                                 "SELECT Custodian FROM Sample WHERE Sample_Key ='%s' "};

// The count a COUNT(*) statement gives: the first column of its first row.
long long QueryCount(db::Connection& connection, const std::string& sql);

// The custodian of the sample; a NULL custodian cannot be read as text and fails.
std::string QuerySampleCustodian(db::Connection& connection, const std::string& sampleKey);

}  // namespace tamsel::gis
