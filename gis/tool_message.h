// The message that shows a failed GDAL/OGR query to the user.
#pragma once

#include <string>

namespace tamsel::gis {

// At most this many characters of the tool's output go into the message: a tool that prints
// pages of errors would give a message box taller than the screen.
inline constexpr std::size_t kToolOutputShown = 1000;

// "Fehler in der Abfrage: \r\n" + command + "\r\nDie Fehlermeldung der GDAL lautet:\r\n" +
// output, the output cut after kToolOutputShown characters (UTF-8 characters, not bytes) with
// a note saying so.
std::string ToolErrorMessage(const std::string& command, const std::string& output);

}  // namespace tamsel::gis
