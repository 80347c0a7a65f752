// The host program and the module in different folders, as a real installation has them: the
// host's executable in "C:\Programme\Prüfwirt Recorder", the module registered from the add-in
// folder "C:\Programme\Prüf Ordner". A host program of ours (host_program.exe, copied into the
// host's folder and started there with a working folder and a PATH of their own) creates the
// control by its ProgID, selects a sample and clicks the grid button; the host database is a
// real SQLite file, reached as in the command suite.
//
// The add-in's settings file ADDINS\Tamsel.ini is the one beside the host's executable, and
// GeoDLL32.DLL, loaded by its bare name, is found beside the host's executable: Windows never
// looks in the module's folder for it. Each case puts the settings file and the library beside
// one of the two, and the grid reference the click stores (or the message it shows) says which
// were used.
#include "tests/module/registered_module.h"
#include "tests/win32/host_layout/host_layout.h"
#include "tests/win32/odbc_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

// A sample with latitude and longitude only: its reference is computed through the library,
// in the preferred grid system.
constexpr const char* kSample = "TAMSEL0000000007";
constexpr const char* kSampleAsItWas = "W-12|Schafweide, im Herbst gemäht.";
constexpr const char* kUserKey = "TAMSEL0000000001";
constexpr const char* kQyx = "[GridSystem]\r\nPreferred=QYX\r\n";
constexpr const char* kQqq = "[GridSystem]\r\nPreferred=QQQ\r\n";

void SetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteSettings(const fs::path& folder, const char* text) {
    if (text == nullptr)
        return;
    fs::create_directories(folder / L"ADDINS");
    std::ofstream(folder / L"ADDINS" / L"Tamsel.ini", std::ios::binary | std::ios::trunc) << text;
}

// This process's environment with PATH naming the system folders only: the build's folder,
// which holds GeoDLL32.DLL, is on no search path of the host program.
std::wstring EnvironmentWithSystemPath() {
    wchar_t system[MAX_PATH];
    wchar_t windows[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (_wcsnicmp(entry, L"PATH=", 5) != 0)
            block.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
    block.append(L"PATH=").append(system).append(L";").append(windows).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

struct HostRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the host program from the host's folder, in workFolder, and reads what it wrote.
HostRun RunHostProgram(const fs::path& workFolder, const char* table, const char* key, const char* button) {
    const fs::path program = HostLayout::HostFolder() / L"host_program.exe";
    const fs::path output = workFolder / L"host-program.txt";
    std::wstring line = L"\"" + program.wstring() + L"\" " + Wide(table) + L" " + Wide(key) + L" " + Wide(button) +
                        L" \"" + output.wstring() + L"\"";
    std::wstring environment = EnvironmentWithSystemPath();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HostRun run;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), workFolder.c_str(), &startup, &process))
        return run;
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.status = static_cast<int>(code);
    std::ifstream file(output, std::ios::binary);
    for (std::string text; std::getline(file, text);)
        run.lines.push_back(text);
    return run;
}

class HostProgramFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_ = new RegisteredModule((BuildFolder() / L"TamselTestHost.dll").wstring());
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }

    void SetUp() override { ASSERT_EQ(host_->status(), 0); }

    // A fresh demo database, named by the host's settings object.
    void UseFreshDatabase() {
        database_ = dir_.unix() + "/recorder-" + std::to_string(++databases_) + ".sqlite";
        CreateHostDatabaseThroughOdbc(database_);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host");
        SetRegistryText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionString",
                        Wide(SqliteOdbcString(database_)));
        SetRegistryText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"UserKey", Wide(kUserKey));
    }

    std::string SampleRow(const std::string& key) const {
        return db::OpenConnection(SqliteOdbcString(database_))
            ->QueryFirstRow("SELECT COALESCE(SAMPLE_REFERENCE, 'NULL') || '|' || COALESCE(COMMENT, 'NULL') FROM SAMPLE "
                            "WHERE SAMPLE_KEY = '" + key + "'")[0]
            .TextOrEmpty();
    }

    static RegisteredModule* host_;
    UnixTempDir dir_;
    std::string database_;
    int databases_ = 0;
};

RegisteredModule* HostProgramFolder::host_ = nullptr;

struct LayoutCase {
    const char* what;  // and the fault it catches
    bool geoDllBesideHost;
    bool geoDllBesideModule;
    const char* hostSettings;    // ADDINS\Tamsel.ini beside the host's executable; nullptr: none
    const char* moduleSettings;  // ADDINS\Tamsel.ini beside the module; nullptr: none
    std::vector<std::string> messages;
    std::string sample;  // the sample's reference and comment after the click
};

TEST_F(HostProgramFolder, SettingsAndGeodeticLibraryAreTheHostPrograms) {
    // Nothing of the system's own folders may answer for the library.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_FALSE(fs::exists(fs::path(system) / L"GeoDLL32.DLL"));
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_FALSE(fs::exists(fs::path(windows) / L"GeoDLL32.DLL"));

    const LayoutCase cases[] = {
        {"library beside the host program, QYX beside it and QQQ beside the module: the host's settings are read "
         "(a module reading the settings beside itself writes QQQ; one looking for the library beside itself "
         "finds none and writes nothing)",
         true, false, kQyx, kQqq, {}, "7722/413 (QYX)|Schafweide, im Herbst gemäht.\r\nAufnahme-Nr.: W-12"},
        {"settings only beside the module: none is read, the grid system is QQQ (a module falling back to the "
         "settings beside itself writes QYX)",
         true, true, nullptr, kQyx, {}, "7722/421 (QQQ)|Schafweide, im Herbst gemäht.\r\nAufnahme-Nr.: W-12"},
        {"library only beside the module: not found, the grid command says so and writes nothing (a module "
         "loading the library from its own folder writes a reference)",
         false, true, kQyx, kQqq, {"message: GeoDLL32 : Function coordtrans3() not bound "}, kSampleAsItWas},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HostLayout layout;
        fs::copy_file(BuildFolder() / L"host_program.exe", HostLayout::HostFolder() / L"host_program.exe");
        if (c.geoDllBesideHost)
            fs::copy_file(BuildFolder() / L"GeoDLL32.DLL", HostLayout::HostFolder() / L"GeoDLL32.DLL");
        if (c.geoDllBesideModule)
            fs::copy_file(BuildFolder() / L"GeoDLL32.DLL", HostLayout::AddinFolder() / L"GeoDLL32.DLL");
        WriteSettings(HostLayout::HostFolder(), c.hostSettings);
        WriteSettings(HostLayout::AddinFolder(), c.moduleSettings);
        const RegisteredModule module(HostLayout::Module().wstring());
        ASSERT_EQ(module.status(), 0);
        UseFreshDatabase();
        ASSERT_EQ(SampleRow(kSample), kSampleAsItWas);

        const HostRun run = RunHostProgram(dir_.path(), "SAMPLE", kSample, "SpeedButton4");
        std::ostringstream seen;
        for (const std::string& line : run.lines)
            seen << "\n  " << line;
        ASSERT_EQ(run.status, 0) << seen.str();
        ASSERT_GE(run.lines.size(), 2U) << seen.str();
        // The control ran the module of the add-in folder.
        ASSERT_EQ(run.lines.front().rfind("module: ", 0), 0U) << seen.str();
        EXPECT_TRUE(SameFile(Wide(run.lines.front().substr(8)), HostLayout::Module().wstring())) << seen.str();
        EXPECT_EQ(run.lines.back(), "done") << seen.str();
        const std::vector<std::string> messages(run.lines.begin() + 1, run.lines.end() - 1);
        EXPECT_EQ(messages, c.messages) << seen.str();
        EXPECT_EQ(SampleRow(kSample), c.sample);
    }
}

}  // namespace
}  // namespace tamsel::test
