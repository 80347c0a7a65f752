// Running a program to its end, and the module registered by regsvr32 for the length of a test.
#pragma once

#include <windows.h>

#include <string>

namespace tamsel::test {

// Runs the command line and returns the program's exit code; -1 when it could not start.
inline int RunProgram(const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

inline int Regsvr32(const std::wstring& options, const std::wstring& module) {
    return RunProgram(L"regsvr32.exe " + options + L" \"" + module + L"\"");
}

// Registered with "regsvr32 /s" while it lives, unregistered with "regsvr32 /u /s" after.
class RegisteredModule {
public:
    explicit RegisteredModule(std::wstring module) : module_(std::move(module)) {
        status_ = Regsvr32(L"/s", module_);
    }
    ~RegisteredModule() { Regsvr32(L"/u /s", module_); }
    RegisteredModule(const RegisteredModule&) = delete;
    RegisteredModule& operator=(const RegisteredModule&) = delete;
    int status() const { return status_; }

private:
    std::wstring module_;
    int status_ = -1;
};

}  // namespace tamsel::test
