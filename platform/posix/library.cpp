#include "platform/ports/library.h"

#include <dlfcn.h>

namespace tamsel::port {

std::string LibraryFileName(const std::string& baseName) { return "lib" + baseName + ".so"; }

// The handle is never closed: the library stays for the life of the process.
void* LoadLibraryForProcess(const std::string& fileName) { return ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindLibraryFunction(void* library, const char* name) {
    return library == nullptr ? nullptr : ::dlsym(library, name);
}

}  // namespace tamsel::port
