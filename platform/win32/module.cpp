// The module that holds this code, found from an address inside it.
#include "platform/ports/module.h"
#include "platform/win32/module_file.h"
#include "platform/win32/wide_text.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamsel::win32 {

std::string ModuleFileName(HMODULE module) {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A name that filled the buffer may have been cut: try again with a larger one.
        if (length < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), length));
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace tamsel::win32

namespace tamsel::port {
namespace {
// An address inside this module that no other module can take over.
void Anchor() {}
}  // namespace

std::string ModulePath() {
    HMODULE module = nullptr;
    // The module's reference count stays as it is: the module cannot go while its code runs.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(reinterpret_cast<std::uintptr_t>(&Anchor)), &module))
        throw std::runtime_error("The module's own file cannot be found");
    std::string path = win32::ModuleFileName(module);
    if (path.empty())
        throw std::runtime_error("The module's own file cannot be found");
    return path;
}

std::string ShortPathName(const std::string& path) {
    const std::wstring longPath = win32::Wide(path);
    DWORD size = ::GetShortPathNameW(longPath.c_str(), nullptr, 0);
    while (size > 0) {
        std::wstring buffer(size, L'\0');
        const DWORD length = ::GetShortPathNameW(longPath.c_str(), buffer.data(), size);
        if (length == 0)
            break;
        if (length < size)
            return win32::Narrow(std::wstring_view(buffer.data(), length));
        size = length;  // the name grew meanwhile
    }
    return path;
}

}  // namespace tamsel::port
