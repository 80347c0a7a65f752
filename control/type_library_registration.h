// The type library embedded in the module (resource TYPELIB 1), registered with the system
// as Windows does it: the library under the module's path, and its two interfaces.
#pragma once

#include <string>

namespace tamsel::control {

#ifdef _WIN32
// Throws com::ComError with the system's status when the library cannot be loaded or recorded.
void RegisterEmbeddedTypeLibrary(const std::string& modulePath);
// A library that is not registered is no error.
void UnregisterEmbeddedTypeLibrary();
#endif

}  // namespace tamsel::control
