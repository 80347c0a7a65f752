// TamselCheck.exe under Wine, in a prefix laid out as a host installation: the host program's
// folder (with ADDINS\Tamsel.ini and GeoDLL32.DLL) under C:\Program Files, the add-in folder
// below it holding copies of Tamsel.ocx, registered there, and of TamselCheck.exe, which runs
// from there with the host folder as its working folder. The test programs' folder is neither.
// The host's settings object is our test server; its database a real SQLite file reached
// through ODBC; the GIS data the demo's (C:\GIS); the GDAL tools the stand-ins of gdal-tools.
#include "setupcheck/check_report.h"
#include "tests/module/registered_module.h"
#include "tests/win32/odbc_fixture.h"
#include "platform/win32/unique_handle.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using setupcheck::Msg;

// The host folder sits under Program Files, the folder whose writes Windows' file virtualization
// redirects per user; the VirtualStore case depends on that, and the check is expected to find the
// host here rather than beside the test programs.
const fs::path kHostFolder = L"C:\\Program Files\\Tamsel Check Test\\Recorder 6";
const fs::path kAddinFolder = kHostFolder / "Addins";
const fs::path kReports = L"C:\\Tamsel Check Test Reports";
const wchar_t* const kInstallerKey = L"SOFTWARE\\Orvalde\\Tamsel";
// The settings are plain ASCII with CR LF endings. The UTF-16 test widens them byte by byte, and
// the fault cases rewrite their values by find and replace, so both rely on this exact text.
const std::string kSettings =
    "[GridSystem]\r\nPreferred=QYX\r\n[Elevation]\r\nGeotiffPath=C:\\GIS\\dem.tif\r\n"
    "[Measurement]\r\nMeasurementUnitKey=NBNSYS0000000001\r\nMeasurementQualifierKey=NBNSYS0000000003\r\n"
    "[AdminArea]\r\nAdminAreaShapePath0=C:\\GIS\\gemeinden.shp\r\nAdminAreaShapePath1=C:\\GIS\\kreise.shp\r\n";

fs::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

std::string Narrow(const std::wstring& text) {
    // The first call passes no buffer and only returns the number of UTF-8 bytes needed. The
    // second call fills a string of that size. Passing text.size() leaves out the terminating
    // null, and empty text gives size 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    // The byte count includes the terminating null, so "abc" is stored as (3 + 1) * 2 = 8 bytes.
    // RegSetKeyValueW creates the subkey if it does not exist yet.
    RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[32767];
    // 32767 characters is the largest size an environment variable can have. The returned length
    // excludes the null, and an unset variable returns 0, which gives an empty string.
    const DWORD length = GetEnvironmentVariableW(name, value, 32767);
    return std::wstring(value, length);
}

// Holds the outcome of one check run. status stays -1 when the pipe or the process could not be
// created. lines holds output split at LF with any trailing CR removed, so expectations compare
// bare text.
struct CheckRun {
    int status = -1;
    std::string output;  // as the program wrote it, redirected: UTF-8 with CR LF
    std::vector<std::string> lines;
    double seconds = 0;
};

// Runs the add-in folder's TamselCheck.exe in the host folder with standard output and error
// going into a pipe, and the given PATH.
CheckRun RunCheck(const std::wstring& path, const std::wstring& arguments = L"") {
    CheckRun run;
    // The pipe handles are created inheritable so the child can use the write end as its standard
    // output and error.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    // The read end is made non-inheritable, so the child holds only the write end. Once the parent
    // closes its own copy, the child's exit ends the pipe and ReadFile stops.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // CreateProcessW below gets no environment block, so the child inherits this process's
    // environment. PATH is swapped here only for the moment of creation.
    const std::wstring saved = Variable(L"PATH");
    SetEnvironmentVariableW(L"PATH", path.c_str());
    const std::wstring program = (kAddinFolder / "TamselCheck.exe").wstring();
    // The program path is quoted because it contains spaces under Program Files; any arguments
    // follow after one space.
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    PROCESS_INFORMATION process{};
    const auto started = std::chrono::steady_clock::now();
    // The host folder is the working folder, as when the host starts the add-in. Passing TRUE lets
    // the child inherit the pipe's write end.
    const BOOL ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   kHostFolder.wstring().c_str(), &startup, &process);
    // PATH is restored at once, so later runs, and the Start menu test's inherited environment,
    // see the original value.
    SetEnvironmentVariableW(L"PATH", saved.c_str());
    // The parent's write end must be closed before reading. Otherwise the pipe never reports its
    // end and the read loop blocks after the child exits.
    CloseHandle(writeEnd);
    if (ok) {
        char buffer[4096];
        DWORD count = 0;
        // Reading to the end before waiting keeps the child from blocking on a full pipe buffer. A
        // failed read or a zero count means every write end is closed.
        while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
            run.output.append(buffer, count);
        WaitForSingleObject(process.hProcess, INFINITE);
        // seconds covers everything from just before creation until the exit, including the time
        // spent reading output.
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    // getline splits on LF only, so "OK      x\r\n" first yields "OK      x\r", and the CR is
    // dropped below.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

// Builds the exact line the check prints for a message, using the check's own message table, fill
// and render functions. The verdict comes from the table, so a test names only the message and its
// arguments.
std::string Line(Msg id, std::initializer_list<std::string> arguments = {}) {
    return setupcheck::RenderLine({id, setupcheck::MessageOf(id).verdict, setupcheck::FillMessage(id, arguments)});
}

// Looks for an exact match against whole lines, never part of a line; a line with extra text does
// not count.
bool HasLine(const CheckRun& run, const std::string& line) {
    for (const std::string& printed : run.lines) {
        if (printed == line)
            return true;
    }
    return false;
}

// Folders are printed with a trailing backslash, e.g. "C:\Program Files\Tamsel Check Test\Recorder
// 6\", and file names are appended directly after it.
std::string Folder(const fs::path& folder) { return Narrow(folder.wstring()) + "\\"; }

// Where Windows' file virtualization keeps this user's copy of the host folder's Tamsel.ini.
fs::path VirtualStoreSettings() {
    wchar_t local[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    // relative_path drops "C:\", so the result is <LocalAppData>\VirtualStore\Program Files\Tamsel
    // Check Test\Recorder 6\ADDINS\Tamsel.ini. Its third parent_path is the VirtualStore copy of
    // Tamsel Check Test, which set-up and tear-down remove.
    return fs::path(local) / "VirtualStore" / kHostFolder.relative_path() / "ADDINS" / "Tamsel.ini";
}

// With writable false, denies this user the rights to add files and folders there, as an
// administrator restricts a folder in its security settings; with writable true, gives
// everyone every right on it again (and nothing else).
bool SetFolderSecurity(const fs::path& folder, bool writable) {
    std::wstring path = folder.wstring();
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD everyoneSize = sizeof everyone;
    BYTE user[256];
    // userSize is filled by GetTokenInformation. The 256-byte buffer holds the TOKEN_USER
    // structure together with its SID.
    DWORD userSize = 0;
    HANDLE token = nullptr;
    if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &everyoneSize) ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    // The token is needed only for this query and is closed before any result is checked.
    const BOOL gotUser = GetTokenInformation(token, TokenUser, user, sizeof user, &userSize);
    CloseHandle(token);
    if (!gotUser)
        return false;
    EXPLICIT_ACCESSW access{};
    // Denying only FILE_ADD_FILE and FILE_ADD_SUBDIRECTORY still lets the user read and delete, so
    // the check sees a folder where it cannot create its report folders.
    access.grfAccessPermissions = writable ? FILE_ALL_ACCESS : FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
    access.grfAccessMode = writable ? SET_ACCESS : DENY_ACCESS;
    // With inheritance, the deny or grant also reaches anything below the folder.
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    // Denying targets this user's SID from the token; granting targets the world SID, i.e.
    // everyone.
    BuildTrusteeWithSidW(&access.Trustee, writable ? static_cast<PSID>(everyone)
                                                   : reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only denying reads the current DACL, so the deny entry is merged into it. For granting,
    // current stays null and the new DACL holds only the one allow entry.
    if (!writable && GetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                           &current, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    PACL acl = nullptr;
    // SetEntriesInAclW allocates a new ACL, which is released with LocalFree after it has been
    // applied.
    const DWORD made = SetEntriesInAclW(1, &access, current, &acl);
    LocalFree(descriptor);
    if (made != ERROR_SUCCESS)
        return false;
    const DWORD result = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, acl, nullptr);
    LocalFree(acl);
    return result == ERROR_SUCCESS;
}

class TamselCheckProgram : public ::testing::Test {
protected:
    // Runs once for all tests: it builds the prefix's folders, installs the copies and registers
    // the modules. The database is also made only once, so tests change only which database the
    // host's connection string names.
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        std::error_code ignored;
        // A tree left by an earlier run is removed first. Without this, copy_file would throw
        // because the targets already exist.
        fs::remove_all(kHostFolder.parent_path(), ignored);
        fs::create_directories(kAddinFolder);
        fs::copy_file(ProgramFolder() / "Tamsel.ocx", kAddinFolder / "Tamsel.ocx");
        fs::copy_file(ProgramFolder() / "TamselCheck.exe", kAddinFolder / "TamselCheck.exe");
        // The add-in is registered from its copy in the add-in folder, so the check finds the
        // module where the host would load it.
        module_ = new RegisteredModule((kAddinFolder / "Tamsel.ocx").wstring());
        host_ = new RegisteredModule((ProgramFolder() / "TamselTestHost.dll").wstring());
        database_ = new UnixTempDir();
        // The database is created through ODBC under a Unix temp folder; each connection string
        // below points at this file.
        CreateHostDatabaseThroughOdbc(database_->unix() + "/recorder.sqlite");
    }
    static void TearDownTestSuite() {
        // The modules and the temp folder are owned through raw pointers and released here, in the
        // reverse of their roles in set-up.
        delete module_;
        delete host_;
        delete database_;
        std::error_code ignored;
        fs::remove_all(kHostFolder.parent_path(), ignored);
        // Full rights are restored first, in case the last test left the report folder with this
        // user's rights denied.
        SetFolderSecurity(kReports, true);
        fs::remove_all(kReports, ignored);
        fs::remove_all(VirtualStoreSettings().parent_path().parent_path().parent_path(), ignored);
        // The installer key is removed with the rest, so the prefix keeps no trace of the test
        // layout.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallerKey);
        CoUninitialize();
    }

    // The healthy layout, made anew for every test.
    void SetUp() override {
        // Registration happens once per suite; every test stops at once if either module failed to
        // register.
        ASSERT_EQ(module_->status(), 0);
        ASSERT_EQ(host_->status(), 0);
        ASSERT_TRUE(fs::exists(L"C:\\GIS\\dem.tif")) << "the test wine_gis_data puts the demo GIS data there";
        std::error_code ignored;
        // The library is cleared from both folders because one case moves it into the add-in
        // folder, and the copy below fails if a file is already there.
        fs::remove(kHostFolder / "GeoDLL32.DLL", ignored);
        fs::remove(kAddinFolder / "GeoDLL32.DLL", ignored);
        fs::copy_file(ProgramFolder() / "GeoDLL32.DLL", kHostFolder / "GeoDLL32.DLL");
        // Our library's grid file beside it, as the package installs them.
        fs::copy_file(ProgramFolder() / "BETA2007.gsb", kHostFolder / "BETA2007.gsb",
                      fs::copy_options::overwrite_existing);
        // ADDINS sits beside the host program. The check looks for its settings at <host
        // folder>\ADDINS\Tamsel.ini.
        fs::create_directories(kHostFolder / "ADDINS");
        // Binary mode writes kSettings' CR LF as they are. In text mode each LF would gain another
        // CR.
        std::ofstream(kHostFolder / "ADDINS" / "Tamsel.ini", std::ios::binary | std::ios::trunc) << kSettings;
        // Any VirtualStore copy left by a case is removed; otherwise Windows would show that
        // user's copy instead of the fresh file.
        fs::remove_all(VirtualStoreSettings().parent_path().parent_path().parent_path(), ignored);
        // Rights are restored before removal because the read-only case denies this user's rights
        // on the folder.
        if (fs::exists(kReports))
            SetFolderSecurity(kReports, true);
        fs::remove_all(kReports, ignored);
        fs::create_directories(kReports);

        // The host's add-in path in HKLM and its report path in HKCU. The report path ends in a
        // backslash, as folders do throughout the check's output.
        SetText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dorset Software\\Recorder 6", L"Addin Path", kAddinFolder.wstring());
        SetText(HKEY_CURRENT_USER, L"Software\\Dorset Software\\Recorder 6\\Settings", L"Report Path",
                kReports.wstring() + L"\\");
        // The installer key is deleted and written anew because one test deletes it.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallerKey);
        SetText(HKEY_LOCAL_MACHINE, kInstallerKey, L"HostFolder", kHostFolder.wstring() + L"\\");
        SetText(HKEY_LOCAL_MACHINE, kInstallerKey, L"AddinFolder", kAddinFolder.wstring() + L"\\");
        SetText(HKEY_LOCAL_MACHINE, kInstallerKey, L"Version", L"2.0.1.7");
        // The test host reads its connection string and user key from here. The UserKey value
        // reappears in the healthy test's shapefile line.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host");
        SetText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionString",
                std::filesystem::path(SqliteOdbcString(database_->unix() + "/recorder.sqlite")).wstring());
        SetText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"UserKey", L"TAMSEL0000000001");
    }

    // The system's PATH with the GDAL tools' folder first, as a Windows GDAL install puts it.
    static std::wstring PathWithTools() { return FromUnix(TAMSEL_GDAL_TOOLS_DIR).wstring() + L";" + Variable(L"PATH"); }
    // The process's PATH as it is; the no-tools case and the Start menu test depend on it lacking
    // the tools' folder.
    static std::wstring PathWithoutTools() { return Variable(L"PATH"); }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite, so every test in the suite
    // shares them.
    static RegisteredModule* module_;
    static RegisteredModule* host_;
    static UnixTempDir* database_;
};

RegisteredModule* TamselCheckProgram::module_ = nullptr;
RegisteredModule* TamselCheckProgram::host_ = nullptr;
UnixTempDir* TamselCheckProgram::database_ = nullptr;

TEST_F(TamselCheckProgram, HealthyInstallationIsAllWell) {
    const CheckRun run = RunCheck(PathWithTools());
    std::printf("TamselCheck ran %.2f s\n%s", run.seconds, run.output.c_str());
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.lines.empty()) << "no output";
    // Each line must start with the 8-character "OK      ", which is "OK" and six spaces; rfind(x,
    // 0) == 0 is a prefix test.
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.rfind("OK      ", 0), 0U) << line;
    // The final line is the overall verdict, printed after every single result.
    EXPECT_EQ(run.lines.back(), "OK      Ergebnis: alles in Ordnung.");
    // run.lines has its CRs stripped, so the line endings can only be checked on the raw output.
    EXPECT_NE(run.output.find("\r\n"), std::string::npos) << "lines end in CR LF";
    // Found where the host finds them, not beside the test programs.
    EXPECT_TRUE(HasLine(run, Line(Msg::HostFolderFromInstaller, {Folder(kHostFolder)}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsFileFound, {Folder(kHostFolder) + "ADDINS\\Tamsel.ini"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsEncodingAnsi, {Folder(kHostFolder) + "ADDINS\\Tamsel.ini"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GridSystemSet, {"QYX"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::AddinModuleOk, {Narrow((kAddinFolder / "Tamsel.ocx").wstring()), "2.0.1.7"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllOk, {Folder(kHostFolder) + "GeoDLL32.DLL", "6117/214"}))) << run.output;
    // The commands' own queries through the GDAL stand-ins, at a point inside the raster and the first area.
    EXPECT_TRUE(HasLine(run, Line(Msg::ElevationOk,
                                  {"C:\\GIS\\dem.tif", "GTiff", "14", "120", "51.2", "9.75", "338", "338"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ShapefileOk, {"AdminAreaShapePath0", "C:\\GIS\\gemeinden.shp", "gemeinden", "5",
                                                     "50.53", "9.98", "TAMSEL0000000001"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::DatabaseOk))) << run.output;
    // 7 matches the seven functions the functions-missing case names when the host module is left
    // out.
    EXPECT_TRUE(HasLine(run, Line(Msg::ReportFunctionsPresent, {"7"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::MeasurementKeysInDatabase, {"NBNSYS0000000001", "NBNSYS0000000003"})))
        << run.output;
    // The check made nothing: no report folder.
    EXPECT_FALSE(fs::exists(kReports / "Output"));
}

// Writes the bytes unchanged in binary mode, replacing the whole file, so encodings and marks
// reach the check exactly as given.
void WriteSettings(const std::string& bytes) {
    std::ofstream(kHostFolder / "ADDINS" / "Tamsel.ini", std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(TamselCheckProgram, PlantedFaultsAreNamed) {
    // One planted fault per case. plant changes the fresh layout, and expected is the line the
    // check must print for it.
    struct Case {
        const char* fault;
        std::function<void()> plant;
        std::string expected;
        // false runs the check without the GDAL tools' folder on PATH.
        bool withTools = true;
        bool startOnly = false;  // expected is the start of the line
    };
    // The settings path exactly as the check prints it; several expected lines name it.
    const std::string settingsFile = Folder(kHostFolder) + "ADDINS\\Tamsel.ini";
    std::string unknownKeys = kSettings;
    // 16 is the length of "NBNSYS0000000001", so exactly the key is swapped, and the same holds
    // for the qualifier key below.
    unknownKeys.replace(unknownKeys.find("NBNSYS0000000001"), 16, "NBNSYS0000009999");
    unknownKeys.replace(unknownKeys.find("NBNSYS0000000003"), 16, "NBNSYS0000008888");
    std::string umlautPath = kSettings;
    // 7 is the length of "dem.tif"; the new name is given as UTF-8 bytes, which the check reads
    // through the ANSI code page.
    umlautPath.replace(umlautPath.find("dem.tif"), 7, "H\xC3\xB6he.tif");
    // How the UTF-8 bytes read back depends on the ANSI code page. Only under Windows-1252 is the
    // exact misread text known, so other pages check only the start of the line.
    const bool windows1252 = GetACP() == 1252;
    const std::vector<Case> cases = {
        {"settings file missing", [] { fs::remove(kHostFolder / "ADDINS" / "Tamsel.ini"); },
         Line(Msg::SettingsFileMissing, {Folder(kHostFolder) + "ADDINS\\Tamsel.ini"})},
        {"raster missing",
         [] {
             std::string settings = kSettings;
             // The file name is changed to one that does not exist, while the rest of the settings
             // stays valid.
             settings.replace(settings.find("dem.tif"), 7, "hoehe.tif");
             std::ofstream(kHostFolder / "ADDINS" / "Tamsel.ini", std::ios::binary | std::ios::trunc) << settings;
         },
         Line(Msg::ElevationMissing, {"C:\\GIS\\hoehe.tif"})},
        {"GDAL tools not on the PATH", [] {}, Line(Msg::ToolMissing, {"gdalinfo"}), false},
        {"geodetic library missing", [] { fs::remove(kHostFolder / "GeoDLL32.DLL"); },
         Line(Msg::GeoDllMissing, {"GeoDLL32.DLL", Folder(kHostFolder)})},
        {"geodetic library only beside the check program",
         [] { fs::rename(kHostFolder / "GeoDLL32.DLL", kAddinFolder / "GeoDLL32.DLL"); },
         Line(Msg::GeoDllBesideCheck, {Folder(kAddinFolder), Folder(kHostFolder)})},
        {"report folder read-only by its security",
         [] { ASSERT_TRUE(SetFolderSecurity(kReports, false)); },
         Line(Msg::ReportFolderReadOnly, {Folder(kReports) + "Output\\AufnahmeProtokolle", Folder(kReports)})},
        {"both measurement keys unknown to the database", [=] { WriteSettings(unknownKeys); },
         Line(Msg::MeasurementBothUnknown, {"NBNSYS0000009999", "NBNSYS0000008888"})},
        {"settings saved as UTF-8 with its mark before the first section",
         [] { WriteSettings("\xEF\xBB\xBF" + kSettings); },
         windows1252 ? Line(Msg::SettingsEncodingUtf8MarkHidesSection,
                            {settingsFile, "\xC3\xAF\xC2\xBB\xC2\xBF[GridSystem]", "GridSystem"})
                     : std::string("FEHLER  ") + settingsFile + " ist als UTF-8 mit Byte-Reihenfolge-Markierung",
         true, !windows1252},
        {"settings saved as UTF-8 with an umlaut in a path", [=] { WriteSettings(umlautPath); },
         windows1252 ? Line(Msg::SettingsEncodingUtf8, {settingsFile, "GeotiffPath=C:\\GIS\\H\xC3\xB6he.tif",
                                                        "GeotiffPath=C:\\GIS\\H\xC3\x83\xC2\xB6he.tif"})
                     : std::string("FEHLER  ") + settingsFile + " ist als UTF-8 gespeichert",
         true, !windows1252},
        {"a copy in this user's VirtualStore",
         [] {
             // The VirtualStore folders do not exist until something is stored there, so they are
             // created first.
             fs::create_directories(VirtualStoreSettings().parent_path());
             // This copy differs from the real file (its grid system is QQQ), so the check has two
             // distinct files to name.
             std::ofstream(VirtualStoreSettings(), std::ios::binary) << "[GridSystem]\r\nPreferred=QQQ\r\n";
         },
         Line(Msg::SettingsVirtualStoreCopy, {settingsFile, Narrow(VirtualStoreSettings().wstring())})},
        {"host database without the report's functions",
         [] {
             // The host's module left out of the connection string: the dialect's functions only.
             std::string connection = SqliteOdbcString(database_->unix() + "/recorder.sqlite");
             // In the connection string the host module's name is followed by a comma before the
             // next module, so name and comma are removed together.
             const std::string hostModule = std::string(TAMSEL_HOSTDB_MODULE_I386) + ",";
             // Without this assertion, erase at npos would throw rather than fail the case.
             ASSERT_NE(connection.find(hostModule), std::string::npos) << connection;
             connection.erase(connection.find(hostModule), hostModule.size());
             SetText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionString",
                     fs::path(connection).wstring());
         },
         Line(Msg::ReportFunctionsMissing,
              {"dbo.FormatEventRecorders, dbo.ufn_RtfToPlaintext, dbo.ufn_GetSampleAdminAreas, "
               "dbo.ufn_DeZReturnVagueDateDe, dbo.ufn_DeZGetVagueDatePart, "
               "dbo.ufn_DeZReturnFormattedSpeciesNameFlora, dbo.ufn_DeZGetFlorStatusData"})},
        {"host settings object's database missing",
         [] {
             // A database file that does not exist; the expected line is empty and only its start
             // is checked below.
             SetText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionString",
                     fs::path(SqliteOdbcString(database_->unix() + "/missing.sqlite")).wstring());
         },
         ""},
    };
    // SCOPED_TRACE adds the case's fault to every failure message reported inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case starts from the healthy layout and undoes the previous case's fault; the first
        // iteration repeats the fixture's own SetUp.
        SetUp();
        c.plant();
        const CheckRun run = RunCheck(c.withTools ? PathWithTools() : PathWithoutTools());
        // Status 1 means the check found a fault, as opposed to 0 for a healthy layout and 2 for
        // an unknown option.
        EXPECT_EQ(run.status, 1) << run.output;
        if (c.startOnly) {
            // Another ANSI code page than Windows-1252: the line's start is enough.
            bool named = false;
            // The loop matches a line only by its start.
            for (const std::string& line : run.lines)
                named = named || line.rfind(c.expected, 0) == 0;
            EXPECT_TRUE(named) << c.expected << "\n" << run.output;
        } else if (c.expected.empty()) {
            // The database's own error text is appended after this fixed start, so only the start
            // is compared.
            bool named = false;
            for (const std::string& line : run.lines)
                named = named || line.rfind("FEHLER  Die Datenbank des Hosts lässt sich nicht öffnen: ", 0) == 0;
            EXPECT_TRUE(named) << run.output;
        } else {
            EXPECT_TRUE(HasLine(run, c.expected)) << "expected: " << c.expected << "\n" << run.output;
        }
    }
}

// Our library without its grid file, or with a damaged one, still works (metres off): a note
// names the file, and the check stays at status 0.
TEST_F(TamselCheckProgram, MissingOrDamagedGridFileIsNoted) {
    // The library's path as printed; both the OK line and the note name it.
    const std::string library = Folder(kHostFolder) + "GeoDLL32.DLL";
    // Without the grid file the library still loads, so the OK line and the note appear together
    // and the status stays 0.
    fs::remove(kHostFolder / "BETA2007.gsb");
    CheckRun run = RunCheck(PathWithTools());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllOk, {library, "6117/214"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllGridMissing, {library}))) << run.output;

    // Cut short: the header promises more nodes than the file holds.
    std::ofstream(kHostFolder / "BETA2007.gsb", std::ios::binary) << std::string(500, '\0');
    // The file now exists but is damaged, so the note names the damage and the missing note is
    // gone.
    run = RunCheck(PathWithTools());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllGridDamaged, {Folder(kHostFolder) + "BETA2007.gsb"}))) << run.output;
    EXPECT_FALSE(HasLine(run, Line(Msg::GeoDllGridMissing, {library}))) << run.output;
}

// Saved as UTF-16 with its mark FF FE, as Notepad saves "Unicode": Windows reads it as written.
TEST_F(TamselCheckProgram, SettingsInUtf16AreReadAsWritten) {
    std::string utf16 = "\xFF\xFE";
    // Each ASCII byte gains a zero byte after it, which is little-endian UTF-16, e.g. '[' becomes
    // 5B 00. A settings text of n bytes becomes a 2 + 2n byte file.
    for (const char c : kSettings)
        utf16 += std::string(1, c) + '\0';
    WriteSettings(utf16);
    const CheckRun run = RunCheck(PathWithTools());
    // Reading UTF-16 is no fault: status 0, a note on the encoding, and the values read correctly.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsEncodingUtf16, {Folder(kHostFolder) + "ADDINS\\Tamsel.ini"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GridSystemSet, {"QYX"}))) << run.output;
}

// Without the installer's key the host folder is the one given, else the one above the add-in
// folder, which a host installation has; a note says so, and it is no fault.
TEST_F(TamselCheckProgram, HostFolderFromTheCommandLineOrAboveTheAddinFolder) {
    // Without the installer's key, the host folder comes from the add-in path in the host's
    // registry, one folder up.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallerKey);
    CheckRun run = RunCheck(PathWithTools());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::HostFolderFromAddinPath, {Folder(kHostFolder)}))) << run.output;

    // A folder without ADDINS\Tamsel.ini, so the option's folder is taken and its missing settings
    // are reported.
    const fs::path other = kHostFolder.parent_path() / "Anderswo";
    fs::create_directories(other);
    run = RunCheck(PathWithTools(), L"--host-folder \"" + other.wstring() + L"\"");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::HostFolderFromOption, {Folder(other)}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsFileMissing, {Folder(other) + "ADDINS\\Tamsel.ini"}))) << run.output;

    // An unknown option ends the run with status 2, separate from the fault status 1.
    EXPECT_EQ(RunCheck(PathWithTools(), L"--unbekannt").status, 2);
}

// The text of a console's screen so far, read through the console this process is attached to.
std::wstring ScreenText(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return {};
    // The buffer is width times height characters with no line breaks between rows, so searched
    // text must not wrap across a row.
    std::wstring text(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    // Reading starts at the top-left cell; read says how many characters came back, and the string
    // is cut to that many.
    ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0}, &read);
    text.resize(read);
    return text;
}

// As the Start menu's entry starts it, in a console made for it and with --warten: it waits for
// a key before its window closes, and a key ends it with its status.
TEST_F(TamselCheckProgram, FromTheStartMenuItWaitsForAKey) {
    // The check is started here directly, with no pipe and no PATH change, so it inherits this
    // process's PATH.
    const std::wstring program = (kAddinFolder / "TamselCheck.exe").wstring();
    std::wstring commandLine = L"\"" + program + L"\" --warten";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CREATE_NEW_CONSOLE and no inherited handles give the check its own window, which it writes
    // to and reads keys from.
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, kHostFolder.wstring().c_str(), &startup, &started));
    const win32::UniqueHandle process(started.hProcess);
    const win32::UniqueHandle thread(started.hThread);
    // A process can be attached to only one console, so this one leaves its own before attaching
    // to the check's.
    FreeConsole();
    bool attached = false;
    // The new console may not exist yet just after creation, so attaching is retried up to 100
    // times at 100 ms each, about 10 s.
    for (int i = 0; i < 100 && !attached; ++i) {
        attached = AttachConsole(started.dwProcessId) != FALSE;
        if (!attached)
            Sleep(100);
    }
    ASSERT_TRUE(attached) << GetLastError();
    // CONOUT$ and CONIN$ open the screen and input buffers of the console now attached, which is
    // the check's.
    const win32::UniqueHandle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
    const win32::UniqueHandle input(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    bool asked = false;
    // The request line appears only after the whole check has run, so polling waits up to 600 ×
    // 100 ms, about 60 s.
    for (int i = 0; i < 600 && !asked; ++i) {
        asked = ScreenText(screen.get()).find(L"Zum Schließen eine Taste drücken.") != std::wstring::npos;
        if (!asked)
            Sleep(100);
    }
    ASSERT_TRUE(asked) << Narrow(ScreenText(screen.get()));
    EXPECT_NE(ScreenText(screen.get()).find(L"Ergebnis:"), std::wstring::npos) << "the report stands above the request";
    // After the request appears, the check must still be running 500 ms later, waiting for a key.
    EXPECT_EQ(WaitForSingleObject(process.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "it closed without a key";

    // Enter is sent as a key-down followed by a key-up, the two events a real key press puts into
    // the input buffer.
    INPUT_RECORD keys[2]{};
    keys[0].EventType = KEY_EVENT;
    keys[0].Event.KeyEvent.bKeyDown = TRUE;
    keys[0].Event.KeyEvent.wRepeatCount = 1;
    keys[0].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[0].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    keys[1] = keys[0];
    keys[1].Event.KeyEvent.bKeyDown = FALSE;
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input.get(), keys, 2, &written));
    // This process detaches from the check's console again before waiting for the check to end.
    FreeConsole();
    ASSERT_EQ(WaitForSingleObject(process.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << "a key did not end it";
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    // PATH was never given the tools' folder for this start, so the check reports their absence
    // and ends with status 1.
    EXPECT_EQ(status, 1u) << "without the GDAL tools on its PATH the check finds faults";
}

}  // namespace
}  // namespace tamsel::test
