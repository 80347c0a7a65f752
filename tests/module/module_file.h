// Where the tests find the built module: beside the test program, as every output of the
// Windows build lands in one folder.
#pragma once

#include <windows.h>

#include <string>

namespace tamsel::test {

inline std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

inline std::wstring ModuleFile() { return ProgramFolder() + L"Tamsel.ocx"; }

}  // namespace tamsel::test
