// The lines of the package's own actions in the installation's log (msiexec /l*v) that tell an
// administrator why: the user guide quotes them, and a test holds the guide to this file. Each
// line begins with kLogPrefix. UTF-8; "{1}" stands for the part the action puts in.
#pragma once

namespace tamsel::installer {

inline constexpr char kLogPrefix[] = "Tamsel: ";
// Before the message of each launch condition that refuses the installation.
inline constexpr char kRefusedPrefix[] = "refused: ";
// The same package run again without a repair: {1} is its version.
inline constexpr char kAlreadyInstalled[] = "Tamsel {1} ist bereits installiert; es wurde nichts verändert.";

}  // namespace tamsel::installer
