// A host installation laid out as a real one is, on drive C of the Wine prefix: the module in
// an add-in folder whose path holds a blank and an umlaut, the host program in a folder of its
// own. What the tests need around it: the build's files, file identity, the class registry.
#pragma once

#include "platform/ports/text.h"
#include "tests/win32/class_registry.h"

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tamsel::test {

namespace fs = std::filesystem;

inline std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = port::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Utf8(const std::wstring& text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The build's output folder: the test program, the module, GeoDLL32.DLL and the host program.
inline fs::path BuildFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path();
}

// Two names of one file: the same volume and the same file index.
inline bool SameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    for (auto [path, info] : {std::pair{&a, &infoA}, std::pair{&b, &infoB}}) {
        const HANDLE file = CreateFileW(path->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const BOOL read = GetFileInformationByHandle(file, info);
        CloseHandle(file);
        if (!read)
            return false;
    }
    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

inline std::wstring ShortPath(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(shortPath, length);
}

// The two folders, empty at the start and removed at the end.
class HostLayout {
public:
    // A path with a blank and an umlaut, below a folder named as on a German Windows.
    static fs::path AddinFolder() { return fs::path(L"C:\\Programme\\Pr\u00FCf Ordner"); }
    static fs::path HostFolder() { return fs::path(L"C:\\Programme\\Pr\u00FCfwirt Recorder"); }
    static fs::path Module() { return AddinFolder() / L"Tamsel.ocx"; }

    HostLayout() {
        Remove();
        fs::create_directories(AddinFolder());
        fs::create_directories(HostFolder());
        fs::copy_file(BuildFolder() / L"Tamsel.ocx", Module());
    }
    ~HostLayout() { Remove(); }
    HostLayout(const HostLayout&) = delete;
    HostLayout& operator=(const HostLayout&) = delete;

private:
    static void Remove() {
        std::error_code ignored;
        fs::remove_all(AddinFolder(), ignored);
        fs::remove_all(HostFolder(), ignored);
    }
};

}  // namespace tamsel::test
