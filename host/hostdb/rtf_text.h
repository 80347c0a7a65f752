// The plain text of the simple RTF texts that the host keeps in its comment columns.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::hostdb {

// Whether text is RTF: it begins with "{\rtf".
bool IsRtf(std::string_view text);

// The text of an RTF document as UTF-8: groups of fonts, colours, styles, pictures and other
// destinations are left out, \par and \line become CR LF, \'hh is read in Windows-1252, \uN
// as Unicode; the result is trimmed of blanks and line breaks at both ends.
std::string RtfToPlainText(std::string_view rtf);

}  // namespace tamsel::hostdb
