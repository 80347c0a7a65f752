// Finding a console program as the Windows command interpreter finds it: on the search path,
// without regard to the case of its name.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::posix {

// The full path of the program: a name holding a folder separator is taken as a path (host
// drive paths mapped); a bare name is looked up in each folder of searchPath (":"-separated;
// empty entries are skipped, so the current folder is never searched), first with its exact
// name, then with any name that differs only in case. "" when there is no such executable file.
std::string FindProgram(const std::string& name, std::string_view searchPath);

// True for a host drive path such as C:\Daten\dem.tif or c:/x: its place is under the home.
bool IsDrivePath(std::string_view text);

}  // namespace tamsel::posix
