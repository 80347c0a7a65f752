// Running a console tool through the command interpreter, with its output captured.
#pragma once

#include <string>

namespace tamsel::port {

// Runs "cmd.exe /C " + command in workingDirectory with no window and returns standard output
// and standard error as one text, decoded from the ANSI code page. Empty when the command
// could not be started.
std::string RunConsoleCommand(const std::string& command, const std::string& workingDirectory);

}  // namespace tamsel::port
