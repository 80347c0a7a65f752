// The class registry as the Windows tests read it: a class's values, and every key a
// registration writes as text, to compare the registry before and after.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace tamsel::test {

inline std::wstring GuidText(REFGUID guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// The default (or named) string value of a key below HKEY_CLASSES_ROOT, if the key exists; an
// empty text for a key without that value.
inline std::optional<std::wstring> ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return std::wstring();
    return std::wstring(data);
}

// Every key and value below the roots a registration writes, as text, to compare the registry
// before and after.
inline void SnapshotKey(HKEY key, const std::wstring& path, std::map<std::wstring, std::wstring>& out) {
    out[path] = L"";
    wchar_t name[512];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 512;
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        out[path + L"|" + name] =
            std::to_wstring(type) + L":" + std::wstring(reinterpret_cast<wchar_t*>(data), dataSize / sizeof(wchar_t));
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 512;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            SnapshotKey(child, path + L"\\" + name, out);
            RegCloseKey(child);
        }
    }
}

inline std::map<std::wstring, std::wstring> ClassesSnapshot() {
    std::map<std::wstring, std::wstring> out;
    for (const wchar_t* root : {L"CLSID", L"TypeLib", L"Interface", L"Plovana_v2.Quirlet_V2"}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, root, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            SnapshotKey(key, root, out);
            RegCloseKey(key);
        }
    }
    return out;
}

}  // namespace tamsel::test
