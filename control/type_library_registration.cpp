/*
 * Registers and unregisters the type library embedded in the module, on Windows only. Registration
 * loads the library from the module's path with REGKIND_NONE and then records it explicitly with
 * RegisterTypeLib, giving the module's folder as the help folder. Unregistration first looks for
 * the library's TypeLib key under the classes root and does nothing when it is absent. Every
 * failing system call becomes a com::ComError carrying a message that names the step.
 */
#include "control/type_library_registration.h"

#ifdef _WIN32

#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/registry.h"
#include "platform/ports/text.h"

namespace tamsel::control {
namespace {

constexpr LCID kLibraryLocale = 1033;

std::wstring Wide(const std::string& utf8) {
    const std::u16string text = port::Utf8ToUtf16(utf8);
    // Each UTF-16 unit is widened to wchar_t, which is 16 bits on Windows, so the units carry over
    // unchanged.
    return std::wstring(text.begin(), text.end());
}

// The folder of the module, recorded as the library's help folder.
std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    // "C:\x\a.dll" gives "C:\x", while "\a.dll" keeps its leading slash as "\" so the root stays a
    // folder, and a bare file name gives "".
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

void RegisterEmbeddedTypeLibrary(const std::string& modulePath) {
    std::wstring path = Wide(modulePath);
    std::wstring folder = FolderOf(path);
    com::ComPtr<ITypeLib> library;
    com::ThrowIfFailed(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()),
                       "The type library of " + modulePath + " cannot be loaded");
    com::ThrowIfFailed(RegisterTypeLib(library.get(), path.data(), folder.data()),
                       "The type library of " + modulePath + " cannot be registered");
}

void UnregisterEmbeddedTypeLibrary() {
    // A library that is not registered (any more) is what unregistration wants; the system
    // would call it a failure.
    const std::string key = "TypeLib\\" + com::GuidToString(LIBID_Plovana_v2);
    if (!port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, key))
        return;
    // The version and locale have to match the ones the library was registered under.
    com::ThrowIfFailed(UnRegisterTypeLib(LIBID_Plovana_v2, kLibraryMajor, kLibraryMinor, kLibraryLocale, SYS_WIN32),
                       "The type library cannot be unregistered");
}

}  // namespace tamsel::control

#endif
