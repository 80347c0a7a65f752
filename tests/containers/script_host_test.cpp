// A client no one here wrote: Wine's script host runs a JScript file that creates the control
// by its ProgID and reads and writes its properties by name.
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs commandLine with both output streams into one pipe and waits for its end.
ProgramRun RunCapturing(const std::wstring& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ProgramRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            run.output.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    std::erase(run.output, '\r');
    return run;
}

TEST(ScriptHost, JScriptCreatesTheControlByItsProgIdAndUsesItsProperties) {
    RegisteredModule registered(ModuleFile());
    ASSERT_EQ(registered.status(), 0);
    const ProgramRun run =
        RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"quirlet_automation.js\"");
    EXPECT_EQ(run.output,
              "Caption=Quirlet_V2\n"
              "Caption=Beobachtungen\n"
              "typeof Visible=boolean\n"
              "Visible=false\n"
              "Visible=true\n"
              "PixelsPerInch=96\n"
              "NoSuchMember=error\n");
    EXPECT_EQ(run.exitCode, 0) << "steps that did not behave";
}

TEST(ScriptHost, JScriptsBadValuesAreRefusedWithAReasonAndChangeNothing) {
    RegisteredModule registered(ModuleFile());
    ASSERT_EQ(registered.status(), 0);
    const ProgramRun run = RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"hostile_inputs.js\"");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0) << "steps that did not behave";
}

TEST(ScriptHost, WithoutRegistrationTheScriptCannotCreateTheControl) {
    ASSERT_EQ(Regsvr32(L"/u /s", ModuleFile()), 0);
    const ProgramRun run =
        RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"quirlet_automation.js\"");
    // "Automation server can't create object"
    EXPECT_EQ(run.output, "ActiveXObject=800a01ad\n");
    EXPECT_EQ(run.exitCode, 100);
}

}  // namespace
}  // namespace tamsel::test
