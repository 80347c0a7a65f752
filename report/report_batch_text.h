// The two texts of the report batch, one per dialect. Lines end with LF here; "{FLAG}"
// marks the species-name variant. ReportBatch turns them into the text that is sent.
#pragma once

#include <string_view>

namespace tamsel::report::detail {

extern const std::string_view kReportBatchTSql;
extern const std::string_view kReportBatchSQLite;

}  // namespace tamsel::report::detail
