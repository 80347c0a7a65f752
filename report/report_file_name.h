// The file name of a recording sheet, made from the sample's grid reference, the end date
// of its date and its first recorder.
#pragma once

#include "platform/ports/database.h"

#include <array>
#include <string>
#include <string_view>

namespace tamsel::report {

// The three header queries in the given dialect: grid part (REF), date part (date) and
// recorder part (NAME). Each has one marker "?" for the sample key, bound as a parameter, and
// yields one row whose first column is the part or NULL.
std::array<std::string, 3> ReportHeaderQueries(db::Dialect dialect);

// Deletes every "/", "\", ":", "*", "?", '"', "<", ">", "|", "&" and blank.
std::string CleanReportFileName(std::string_view name);

// grid + date + "_" + recorder, cleaned.
std::string ComposeReportFileName(std::string_view gridPart, std::string_view datePart,
                                  std::string_view recorderPart);

// Reads the three parts on a connection of its own (unguarded: every failure propagates,
// also a key of no sample) and returns the cleaned name, without folder or extension.
std::string GetReportFileName(const std::string& sampleKey);

}  // namespace tamsel::report
