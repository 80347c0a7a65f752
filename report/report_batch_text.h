// The two texts of the report batch, one per dialect. Lines end with LF here; "{FLAG}"
// marks the species-name variant and, in the SQLite text, "{NAME_SORT_KEY_UPDATES}" the
// statements that give the listed names their sort key. ReportBatch turns them into the text that is sent.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::report::detail {

extern const std::string_view kReportBatchTSql;
extern const std::string_view kReportBatchSQLite;

// SQLite statements that set keyColumn of every row of table to a key that sorts the texts of
// textColumn as the host's case-insensitive Latin-1 collation does at its first level: case
// and diacritics set aside, "ß" as "ss".
std::string HostSortKeyUpdates(std::string_view table, std::string_view keyColumn, std::string_view textColumn);

}  // namespace tamsel::report::detail
