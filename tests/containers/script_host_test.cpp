// A client no one here wrote: Wine's script host runs a JScript file that creates the control
// by its ProgID and reads and writes its properties by name.
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

// exitCode stays -1 when the pipe or the process could not be created.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs commandLine with both output streams into one pipe and waits for its end.
ProgramRun RunCapturing(const std::wstring& commandLine) {
    // Both pipe ends are created inheritable; the next step narrows that.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ProgramRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    // The child inherits only the write end, which it uses as both standard output and standard
    // error.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy.
    std::wstring line = commandLine;
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // The parent's copy of the write end is closed at once, even when the start failed. The pipe
    // then ends when the child's copies close, and ReadFile stops instead of waiting forever.
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Output is drained before waiting for the process, so a child that fills the pipe's
        // buffer is never left blocked while the parent waits for it to end.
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
    // Carriage returns are dropped so the expected texts can be written with \n alone.
    std::erase(run.output, '\r');
    return run;
}

TEST(ScriptHost, JScriptCreatesTheControlByItsProgIdAndUsesItsProperties) {
    RegisteredModule registered(ModuleFile());
    ASSERT_EQ(registered.status(), 0);
    // The script path is quoted, so a program folder with spaces still reaches cscript as one
    // argument.
    const ProgramRun run =
        RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"quirlet_automation.js\"");
    // The output is compared as a whole, so a missing, extra or reordered line fails the test.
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
    // The read-back lines near the end repeat the start values the first test sees (Caption
    // Quirlet_V2, PixelsPerInch 96), so every refused assignment must have left its property as it
    // was.
    const ProgramRun run = RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"hostile_inputs.js\"");
    // 80070057: the property refused the value (E_INVALIDARG) and said why; 80020005: no value
    // of the property's type (DISP_E_TYPEMISMATCH); 80020003: a property that takes no value.
    EXPECT_EQ(run.output,
              "Caption = a text of 10 MB: refused 80070057: Ung?ltiger Eigenschaftswert f?r Caption\n"
              "HelpFile = a text of 10 MB: refused 80070057: Ung?ltiger Eigenschaftswert f?r HelpFile\n"
              "Caption = null: refused 80020005\n"
              "Caption = an object: refused 80020005\n"
              "Visible = the word abc: refused 80020005\n"
              "Enabled = null: refused 80020005\n"
              "PixelsPerInch = -1: refused 80070057: Ung?ltiger Eigenschaftswert f?r PixelsPerInch\n"
              "PixelsPerInch = 0: refused 80070057: Ung?ltiger Eigenschaftswert f?r PixelsPerInch\n"
              "PixelsPerInch = 1e300: refused 80020005\n"
              "PixelsPerInch = 2147483648: refused 80020005\n"
              "PixelsPerInch = NaN: refused 80020005\n"
              "PixelsPerInch = a text of 10 MB: refused 80020005\n"
              "SnapBuffer = -1: refused 80070057: Ung?ltiger Eigenschaftswert f?r SnapBuffer\n"
              "Color = -1: refused 80070057: Ung?ltiger Eigenschaftswert f?r Color\n"
              "Color = 4294967296: refused 80020005\n"
              "AxBorderStyle = 4: refused 80070057: Ung?ltiger Eigenschaftswert f?r AxBorderStyle\n"
              "PrintScale = -1: refused 80070057: Ung?ltiger Eigenschaftswert f?r PrintScale\n"
              "PopupMode = 2147483647: refused 80070057: Ung?ltiger Eigenschaftswert f?r PopupMode\n"
              "Font = 5: refused 80020005\n"
              "Font = null: refused 80020005\n"
              "Font.Name = a text of 10 MB: refused 80070057: Ung?ltiger Eigenschaftswert f?r Font.Name\n"
              "Font.Size = -1: refused 80070057: Ung?ltiger Eigenschaftswert f?r Font.Size\n"
              "Font.Weight = 5000: refused 80070057: Ung?ltiger Eigenschaftswert f?r Font.Weight\n"
              "Active = true: refused 80020003\n"
              "ExplicitWidth = 1: refused 80020003\n"
              "Caption=Quirlet_V2\n"
              "PixelsPerInch=96\n"
              "SnapBuffer=10\n"
              "Color=2147483663\n"
              "Font.Name=Tahoma\n"
              "Caption=Beobachtungen\n"
              "Color=255\n");
    EXPECT_EQ(run.exitCode, 0) << "steps that did not behave";
}

TEST(ScriptHost, WithoutRegistrationTheScriptCannotCreateTheControl) {
    // The module is unregistered silently before the run, and the test requires regsvr32 to report
    // 0 for that.
    ASSERT_EQ(Regsvr32(L"/u /s", ModuleFile()), 0);
    const ProgramRun run =
        RunCapturing(L"cscript.exe //nologo \"" + ProgramFolder() + L"quirlet_automation.js\"");
    // "Automation server can't create object"
    EXPECT_EQ(run.output, "ActiveXObject=800a01ad\n");
    // The script's exit code differs from the 0 of a completed run, so a missing registration
    // cannot pass as success.
    EXPECT_EQ(run.exitCode, 100);
}

}  // namespace
}  // namespace tamsel::test
