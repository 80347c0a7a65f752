// TamselCheck's output: German text that reads right in a console window and in a file.
#pragma once

#include <string>

namespace tamsel::setupcheck {

// Writes UTF-8 text with "\n" line ends to standard output (or, with toError, standard error).
// In a console window it goes through WriteConsoleW as UTF-16, so umlauts show whatever the
// console's code page; redirected to a file or a pipe it is written as UTF-8 without a byte
// order mark, each line ended by CR LF.
void WriteText(const std::string& utf8, bool toError = false);

// When the program is alone in a console window of its own (started from the Start menu), waits
// for a key so that the window does not close before the user has read it. Does nothing when
// the output goes to a file or a pipe, or when the program runs in a prompt's console.
void WaitIfOwnConsole();

}  // namespace tamsel::setupcheck
