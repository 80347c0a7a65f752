// Running a console tool through the command interpreter, with its output captured.
#pragma once

#include <string>

namespace tamsel::port {

// Runs "cmd.exe /C " + command in workingDirectory with no window and returns standard output
// and standard error as one text, decoded from the console's encoding: the ANSI code page on
// Windows; UTF-8 on POSIX, where bytes that are no UTF-8 are read in the ANSI code page. Empty
// when the command could not be started.
std::string RunConsoleCommand(const std::string& command, const std::string& workingDirectory);

}  // namespace tamsel::port
