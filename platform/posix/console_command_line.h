// How a command line given to "cmd.exe /C" reaches a program on Windows, so that the same
// text starts the same program with the same arguments here, without any shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::posix {

// The interpreter's treatment of the text after "/C": when it begins with a double quote,
// that quote and the last double quote of the line are removed; otherwise it stays as it is.
std::string StripInterpreterQuotes(std::string_view command);

// Splits a command line into the program name and its arguments as the Microsoft C runtime
// does: blanks and tabs separate; double quotes group; inside quotes "" is one quote;
// 2n backslashes before a quote give n backslashes and the quote groups, 2n+1 give n and a
// literal quote; other backslashes are literal. The program name itself ends at the first
// blank outside quotes, its quotes dropped, with no backslash rules.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace tamsel::posix
