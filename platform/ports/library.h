// Loading a library by its bare name through the platform's library search.
#pragma once

#include <string>

namespace tamsel::port {

// The file name the platform gives a library called baseName
// ("GeoDLL32" gives GeoDLL32.DLL on Windows, libGeoDLL32.so on Linux).
std::string LibraryFileName(const std::string& baseName);
// A handle that stays loaded for the life of the process, or nullptr.
void* LoadLibraryForProcess(const std::string& fileName);
// The address of an exported function, or nullptr.
void* FindLibraryFunction(void* library, const char* name);

}  // namespace tamsel::port
