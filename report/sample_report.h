// The report button's command: the recording sheet of one sample, written into the host's
// report folder and opened with the user's program for HTML.
#pragma once

#include <string>

namespace tamsel::report {

// The folder below the host's "Report Path" that holds the sheets and their stylesheet.
inline constexpr const char* kReportSubfolder = "Output\\AufnahmeProtokolle";

// Makes and opens the sheet of sampleKey in the variant speciesNameFlag (0 or 1). Expected
// failures end with their message box; the page is written to a temporary file and renamed
// into place, so a failure never leaves a truncated page or spoils an earlier one.
void CreateSampleReport(const std::string& sampleKey, int speciesNameFlag);

}  // namespace tamsel::report
