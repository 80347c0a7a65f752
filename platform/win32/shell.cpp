// The shell's "open" verb: the program the user's system associates with the file.
#include "platform/ports/shell.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdint>

namespace tamsel::port {

bool ShellOpenFile(const std::string& path) {
    const HINSTANCE result =
        ::ShellExecuteW(::GetActiveWindow(), L"open", win32::Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The result is a number dressed as a handle; 32 and below are the failures.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

}  // namespace tamsel::port
