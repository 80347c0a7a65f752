// The running module's own file, for self-registration and its type library.
#pragma once

#include <string>

namespace tamsel::port {

// The full path of the module (DLL or shared object) that holds this code.
std::string ModulePath();

// The short (8.3) form of an existing path where the file system keeps one; the path itself
// where it has none.
std::string ShortPathName(const std::string& path);

}  // namespace tamsel::port
