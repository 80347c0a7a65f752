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

// The handle is never freed: the library stays for the life of the process. A file that is
// no library for this system fails quietly: the system's own error box is held back for this
// thread while loading, and the thread's former mode restored.
void* LoadLibraryForProcess(const std::string& fileName) {
    const std::wstring name = win32::Wide(fileName);
    DWORD previousMode = 0;
    const bool quiet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode) != FALSE;
    HMODULE library = ::LoadLibraryW(name.c_str());
    if (quiet)
        ::SetThreadErrorMode(previousMode, nullptr);
    return static_cast<void*>(library);
}

void* FindLibraryFunction(void* library, const char* name) {
    if (library == nullptr || name == nullptr)
        return nullptr;
    const FARPROC function = ::GetProcAddress(static_cast<HMODULE>(library), name);
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(function));
}

}  // namespace tamsel::port
