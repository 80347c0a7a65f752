// Libraries through the system's loader and its usual search order.
#include "platform/ports/library.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

namespace tamsel::port {

std::string LibraryFileName(const std::string& baseName) { return baseName + ".DLL"; }

// The handle is never freed: the library stays for the life of the process.
void* LoadLibraryForProcess(const std::string& fileName) {
    return static_cast<void*>(::LoadLibraryW(win32::Wide(fileName).c_str()));
}

void* FindLibraryFunction(void* library, const char* name) {
    if (library == nullptr || name == nullptr)
        return nullptr;
    const FARPROC function = ::GetProcAddress(static_cast<HMODULE>(library), name);
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(function));
}

}  // namespace tamsel::port
