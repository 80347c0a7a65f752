// TamselCheck's output: German text that reads right in a console window and in a file.
#pragma once

#include <string>

namespace tamsel::setupcheck {

// Writes UTF-8 text with "\n" line ends to standard output (or, with toError, standard error).
// In a console window it goes through WriteConsoleW as UTF-16, so umlauts show whatever the
// console's code page; redirected to a file or a pipe it is written as UTF-8 without a byte
// order mark, each line ended by CR LF.
void WriteText(const std::string& utf8, bool toError = false);

// Asks for a key and waits for it, so that a console window made for the program (the Start
// menu's entry starts it so) does not close before the user has read it. Does nothing when the
// input is no console.
void WaitForAKey();

}  // namespace tamsel::setupcheck
