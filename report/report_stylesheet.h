// The stylesheet "protokol.css" that every recording sheet of a report folder links.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tamsel::report {

inline constexpr std::size_t kStylesheetLineCount = 113;

// The stylesheet's lines, without line ends, in file order.
const std::array<std::string_view, kStylesheetLineCount>& ReportStylesheetLines();

// Writes folderPath + "protokol.css" (folderPath ends with a backslash) unless a file of that
// name is there already; a stylesheet the user edited stays as it is. A failed write shows
// "Konnte CCS nicht speichern" and returns normally: the page is still worth writing.
void WriteReportStylesheet(const std::string& folderPath);

}  // namespace tamsel::report
