// The GDAL tool stand-ins as the add-in's console runner meets them: "cmd.exe /C" plus the
// command, started with one inheritable pipe for standard output and standard error, the tool
// found on the PATH. Each answer is held against what the Linux tool gave for the same
// question, which the driver script wrote beside the fixtures.
//
//   gdal_bridge_check TOOLS WORK RASTER LON LAT
//
// TOOLS is the folder of the stand-ins (put first on the PATH), WORK the driver's folder, with
// the shapefile "admin areas\gemeinden.shp" and the expected outputs in "expected\", RASTER a
// Windows path of the GeoTIFF. Prints one line per failed check; the exit code is the number
// of failed checks.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

int failures = 0;

void Check(bool passed, const std::wstring& what) {
    if (!passed) {
        ++failures;
        std::wprintf(L"FAILED: %ls\n", what.c_str());
    }
}

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* put() {
        reset();
        return &handle_;
    }
    void reset() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

struct Run {
    std::string output;  // standard output and standard error, as they came through the pipe
    DWORD exitCode = 0;
};

// "cmd.exe /C " + command with one pipe for both output streams, as the console runner does.
std::optional<Run> RunThroughInterpreter(const std::wstring& command) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0))
        return std::nullopt;
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    std::wstring commandLine = L"cmd.exe /C " + command;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return std::nullopt;
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    writeEnd.reset();
    Run run;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        run.output.append(buffer, read);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    return run;
}

std::string ReadWholeFile(const std::wstring& path) {
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (file.get() == INVALID_HANDLE_VALUE) {
        Check(false, L"cannot read " + path);
        return bytes;
    }
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

std::wstring Shown(const std::string& bytes) {
    std::wstring text;
    for (const char c : bytes.substr(0, 400)) {
        if (c == '\n')
            text += L"\\n";
        else if (c == '\r')
            text += L"\\r";
        else
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return L"[" + text + L"]";
}

// One run against the Linux tool's output (and exit code, where one was kept).
void Compare(const std::wstring& what, const std::wstring& command, const std::wstring& expected,
             std::optional<DWORD> expectedCode) {
    const std::optional<Run> run = RunThroughInterpreter(command);
    Check(run.has_value(), what + L": cmd.exe did not start");
    if (!run)
        return;
    const std::string wanted = ReadWholeFile(expected);
    Check(run->output == wanted, what + L": output " + Shown(run->output) + L", the Linux tool gave " + Shown(wanted));
    if (expectedCode)
        Check(run->exitCode == *expectedCode,
              what + L": exit code " + std::to_wstring(run->exitCode) + L", expected " + std::to_wstring(*expectedCode));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        std::wprintf(L"usage: gdal_bridge_check TOOLS WORK RASTER LON LAT\n");
        return 100;
    }
    const std::wstring tools = argv[1];
    const std::wstring work = argv[2];
    const std::wstring raster = argv[3];
    const std::wstring lon = argv[4];
    const std::wstring lat = argv[5];

    // The stand-ins on the PATH ahead of everything, as a Windows GDAL install would be.
    wchar_t path[32767];
    const DWORD pathLength = ::GetEnvironmentVariableW(L"PATH", path, 32767);
    ::SetEnvironmentVariableW(L"PATH", (tools + L";" + std::wstring(path, pathLength)).c_str());

    // The availability probe: gdalinfo without arguments prints its usage.
    {
        const std::optional<Run> run = RunThroughInterpreter(L"gdalinfo");
        Check(run && run->output.rfind("Usage:", 0) == 0,
              L"gdalinfo without arguments: " + (run ? Shown(run->output) : std::wstring(L"not started")));
    }

    // The altitude query, quoted as the add-in quotes it, the raster on drive C:.
    Compare(L"gdallocationinfo", L"\"gdallocationinfo -valonly -wgs84 \"" + raster + L"\" " + lon + L" " + lat + L"\"",
            work + L"\\expected\\gdallocationinfo.txt", 0);

    // The area query on a shapefile whose folder has a blank in its name; attribute texts in UTF-8.
    const std::wstring shapefile = work + L"\\admin areas\\gemeinden.shp";
    Compare(L"ogrinfo",
            L"\"ogrinfo -ro -q -geom=NO -spat " + lon + L" " + lat + L" " + lon + L"1 " + lat + L"1 \"" + shapefile +
                L"\" -sql \"SELECT item_name, aa_key from gemeinden\"\"",
            work + L"\\expected\\ogrinfo.txt", 0);

    // A failing tool: its exit code and its error text come through.
    const std::string missingCode = ReadWholeFile(work + L"\\expected\\gdalinfo_missing.code");
    Compare(L"gdalinfo on a missing file", L"\"gdalinfo \"" + work + L"\\no such.tif\"\"",
            work + L"\\expected\\gdalinfo_missing.txt", static_cast<DWORD>(std::stoul(missingCode)));

    std::wprintf(L"%d failed checks\n", failures);
    return failures;
}
