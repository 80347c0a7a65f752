// The GDAL stand-ins' folder (TAMSEL_GDAL_TOOLS_DIR, a Linux path seen through Wine's Z: drive)
// ahead of the PATH for a test's duration, as a site puts GDAL's folder on its PATH.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::test {

class ToolsOnPath {
public:
    ToolsOnPath() {
        wchar_t path[32767];
        const DWORD length = ::GetEnvironmentVariableW(L"PATH", path, 32767);
        saved_.assign(path, length);
        std::wstring tools = L"Z:";
        for (const char c : std::string(TAMSEL_GDAL_TOOLS_DIR))
            tools += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        ::SetEnvironmentVariableW(L"PATH", (tools + L";" + saved_).c_str());
    }
    ~ToolsOnPath() { ::SetEnvironmentVariableW(L"PATH", saved_.c_str()); }
    ToolsOnPath(const ToolsOnPath&) = delete;
    ToolsOnPath& operator=(const ToolsOnPath&) = delete;

private:
    std::wstring saved_;
};

}  // namespace tamsel::test
