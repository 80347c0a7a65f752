// A user's whole path with Tamsel, under Wine's msiexec in a prefix of its own, laid out as a
// Recorder 6 installation: the host's program (a program of ours) in its folder, its add-in
// folder, its report folder and registry values, the host's settings object (our test server)
// giving a SQLite host database reached through ODBC, the GDAL tools (stand-ins running the Linux
// tools) on the search path, the demo's GIS data in C:\GIS, and no GeoDLL32.DLL anywhere.
// An older Tamsel is installed silently with the demo's raster and area shapefile, the user
// edits the installed settings file, the current package upgrades it; the host program then runs
// every command, the installed setup check passes and names each fault planted into the
// installation, and the removal leaves the machine as it was, apart from the user's settings.
// What each command session leaves is written to userpath-output/ for the comparison with the
// Linux build's tamsel-host (tests/win32/compare_with_linux.sh, run by run_user_path.sh).
#include "host/hostdb/demo_data.h"
#include "host/hostdb/host_schema.h"
#include "platform/ports/database.h"
#include "setupcheck/check_messages.h"
#include "setupcheck/check_report.h"
#include "tests/installer/installer_machine.h"
#include "tests/win32/host_layout/host_layout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using setupcheck::Msg;

const fs::path kGis = L"C:\\GIS";
const fs::path kReports = L"C:\\Daten";
const std::wstring kHostSettingsKey = L"Software\\Tamsel Test Host";
const std::wstring kSettingsKey = L"Software\\Dorset Software\\Recorder 6\\Settings";
constexpr const char* kSample = "TAMSEL0000000001";
constexpr const char* kSampleWithoutAreas = "TAMSEL0000000004";
constexpr const char* kJuraSurvey = "TAMSEL0000000003";   // the Swabian Jura
constexpr const char* kNorthSurvey = "TAMSEL0000000002";  // Schleswig-Holstein

std::string Unix(const std::string& path) { return std::string(TAMSEL_BINARY_DIR) + "/" + path; }
fs::path Windows(const std::string& unixPath) { return fs::path(FromUnix(unixPath)); }
std::wstring BuildFile(const wchar_t* name) { return (BuildFolder() / name).wstring(); }

std::string SqliteOdbcString(const std::string& unixPath, bool create = false) {
    return std::string("Driver=") + TAMSEL_SQLITE_ODBC_DRIVER + ";Database=" + unixPath + ";LoadExt=" +
           TAMSEL_HOSTDB_MODULE_I386 + "," + TAMSEL_DIALECT_MODULE_I386 + (create ? "" : ";NoCreat=1");
}

// The host database as the host makes it: schema, reference data and the demo's field work.
void CreateHostDatabase(const std::string& unixPath) {
    fs::remove(Windows(unixPath));
    const auto connection = db::OpenConnection(SqliteOdbcString(unixPath, true));
    connection->Execute("PRAGMA journal_mode = WAL");
    db::Transaction transaction(*connection);
    connection->Execute(hostdb::HostSchemaSql());
    connection->Execute(hostdb::HostReferenceDataSql());
    connection->Execute(hostdb::DemoDataSql());
    transaction.Commit();
}

std::string Value(const std::string& unixPath, const std::string& sql) {
    return db::OpenConnection(SqliteOdbcString(unixPath))->QueryFirstRow(sql)[0].TextOrEmpty();
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[32767];
    return std::wstring(value, GetEnvironmentVariableW(name, value, 32767));
}

// The machine's search path, and the same with the GDAL tools first as a Windows GDAL install
// puts them.
const std::wstring kPlainPath = Variable(L"PATH");
std::wstring PathWithTools() { return Windows(TAMSEL_GDAL_TOOLS_DIR).wstring() + L";" + kPlainPath; }

struct ProgramResult {
    DWORD status = 0;
    std::string output;
    std::vector<std::string> lines;
    std::chrono::milliseconds took{};
};

// A program run to its end in the given working folder with the given PATH, its output going to
// a file (read afterwards, so a chatty program never blocks on a pipe). Its message boxes are its
// own business: the host program answers them as the user does.
ProgramResult RunIn(const std::wstring& commandLine, const std::wstring& folder, const std::wstring& path) {
    const fs::path outputFile = Windows(Unix("userpath-output/program-output.txt"));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    SetEnvironmentVariableW(L"PATH", path.c_str());
    std::wstring line = commandLine;
    PROCESS_INFORMATION process{};
    ProgramResult run;
    const auto started = std::chrono::steady_clock::now();
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process);
    SetEnvironmentVariableW(L"PATH", kPlainPath.c_str());
    CloseHandle(output);
    if (!ok) {
        ADD_FAILURE() << "cannot start " << Utf8(commandLine);
        run.status = 255;
        return run;
    }
    if (WaitForSingleObject(process.hProcess, 300000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 255);
        WaitForSingleObject(process.hProcess, INFINITE);
        ADD_FAILURE() << "killed after 300 s: " << Utf8(commandLine);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = ReadFileBytes(outputFile.wstring());
    std::istringstream lines(run.output);
    for (std::string text; std::getline(lines, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        run.lines.push_back(text);
    }
    return run;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& printed : lines)
        if (printed == line)
            return true;
    return false;
}

std::string CheckLine(Msg id, std::initializer_list<std::string> arguments = {}) {
    return setupcheck::RenderLine({id, setupcheck::MessageOf(id).verdict, setupcheck::FillMessage(id, arguments)});
}

std::string Folder(const std::wstring& folder) { return Utf8(folder); }  // ends in a backslash

// One session of the user at the host's form: a fresh host database, an empty report folder,
// the steps played by the host program. What it left goes to userpath-output/NAME for the
// comparison with the Linux host.
struct Session {
    std::string name;
    std::vector<std::string> steps;
    std::vector<std::string> rowQueries;
    bool readsGis = false;
};

struct SessionResult {
    std::vector<std::string> lines;  // the host program's lines
    std::string database;            // the session's database (Unix path)
};

SessionResult PlaySession(const Session& session) {
    SCOPED_TRACE(session.name);
    const std::string folder = Unix("userpath-output/" + session.name);
    const fs::path out = Windows(folder);
    fs::remove_all(out);
    fs::create_directories(out);
    SessionResult result;
    result.database = Unix("userpath-data/" + session.name + ".sqlite");
    fs::create_directories(Windows(Unix("userpath-data")));
    CreateHostDatabase(result.database);
    fs::copy_file(Windows(result.database), out / "initial.sqlite");
    SetRegistryString(HKEY_CURRENT_USER, kHostSettingsKey, L"ConnectionString", Wide(SqliteOdbcString(result.database)));
    fs::remove_all(kReports);
    fs::create_directories(kReports);

    {
        std::ofstream script(out / "script.txt", std::ios::binary);
        for (const std::string& step : session.steps)
            script << step << '\n';
    }
    const ProgramResult host = RunIn(L"\"" + kHostProgram + L"\" \"" + (out / "script.txt").wstring() + L"\" \"" +
                               (out / "lines.txt").wstring() + L"\"",
                           kHostFolder, PathWithTools());
    std::printf("session %s: %lld ms\n", session.name.c_str(), static_cast<long long>(host.took.count()));
    std::ifstream lines(out / "lines.txt", std::ios::binary);
    for (std::string line; std::getline(lines, line);)
        result.lines.push_back(line);
    EXPECT_EQ(host.status, 0u) << ReadFileBytes((out / "lines.txt").wstring());

    fs::copy_file(kSettingsFile, out / "Tamsel.ini");
    std::ofstream rows(out / "rows.txt", std::ios::binary);
    for (const std::string& sql : session.rowQueries)
        rows << sql << '\n' << Value(result.database, "SELECT hex(CAST((" + sql + ") AS TEXT))") << '\n';
    fs::copy(kReports, out / "reports", fs::copy_options::recursive);
    if (session.readsGis)
        fs::copy(kGis, out / "GIS", fs::copy_options::recursive);
    return result;
}

std::vector<std::string> Messages(const std::vector<std::string>& lines) {
    std::vector<std::string> messages;
    for (const std::string& line : lines)
        if (line.rfind("message: ", 0) == 0 || line.rfind("error: ", 0) == 0 || line.rfind("question ", 0) == 0 ||
            line.rfind("failed: ", 0) == 0)
            messages.push_back(line);
    return messages;
}

// The line of the host program that starts so.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

// What a removal must leave as it found it: the host's files and the Start menus, and every key
// below HKCR\CLSID, HKCR\TypeLib, HKCR\Interface and the control's ProgID.
Snapshot FilesAndClasses() {
    Snapshot out = FilesSnapshot();
    for (const auto& [key, value] : ClassesSnapshot())
        out[L"HKCR\\" + key] = Utf8(value);
    return out;
}

std::string ReplaceLine(std::string text, const std::string& line, const std::string& by) {
    const std::size_t at = text.find("\r\n" + line + "\r\n");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the installed settings file has no line " << line;
        return text;
    }
    return text.replace(at + 2, line.size(), by);
}

std::wstring DemoSetting(const wchar_t* section, const wchar_t* key) {
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(section, key, L"", value, 1024, (kGis / "Tamsel.ini").c_str());
    return value;
}

class UserPath : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveTamselProducts();
        RemoveHost();
        fs::remove_all(kReports);
    }
    void TearDown() override {
        RemoveTamselProducts();
        RemoveHost();
        fs::remove_all(kReports);
        std::error_code ignored;
        fs::remove_all(Windows(Unix("userpath-data")), ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, kHostSettingsKey.c_str());
        RunIn(L"regsvr32.exe /u /s \"" + BuildFile(L"TamselTestHost.dll") + L"\"", L"C:\\", kPlainPath);
    }
};

// InstallerTest::LogFile is protected: a way to it for this fixture.
struct LogFiles : InstallerTest {
    static std::wstring For(const std::string& step) { return LogFile(step); }
};

TEST_F(UserPath, FromInstallationToRemoval) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(fs::exists(kGis / "dem.tif")) << "run_user_path.sh puts the demo GIS data in C:\\GIS";

    // The host installation: program, add-in folder, registry values, report folder; the host's
    // settings object registered under its ProgID, its database reached through ODBC.
    fs::create_directories(kAddinFolder);
    ASSERT_TRUE(CopyFileW(BuildFile(L"userpath_host.exe").c_str(), kHostProgram.c_str(), FALSE));
    SetRegistryString(HKEY_LOCAL_MACHINE, kHostKey, L"Addin Path", kAddinFolder.substr(0, kAddinFolder.size() - 1));
    SetRegistryString(HKEY_CURRENT_USER, kSettingsKey, L"Report Path", kReports.wstring() + L"\\");
    ASSERT_EQ(RunIn(L"regsvr32.exe /s \"" + BuildFile(L"TamselTestHost.dll") + L"\"", L"C:\\", kPlainPath).status, 0u);
    SetRegistryString(HKEY_CURRENT_USER, kHostSettingsKey, L"UserKey", L"TAMSEL0000000001");
    // A report page "opens" in a recorder of ours, not in a browser.
    SetRegistryString(HKEY_CLASSES_ROOT, L".html", nullptr, L"TamselTest.Page");
    SetRegistryString(HKEY_CLASSES_ROOT, L"TamselTest.Page\\shell\\open\\command", nullptr,
                      L"\"" + BuildFile(L"page_opener.exe") + L"\" \"%1\"");
    SetEnvironmentVariableW(L"TAMSEL_OPENED_PAGES", Windows(Unix("userpath-output/opened.txt")).c_str());
    // No geodetic library where the system would find it for the host program: its folder,
    // the system folders, its search path (the test programs' folder holds one, but that is none
    // of these).
    wchar_t found[MAX_PATH] = {};
    const std::wstring searched = kHostFolder + L";C:\\windows\\system32;C:\\windows;" + PathWithTools();
    ASSERT_EQ(SearchPathW(searched.c_str(), L"GeoDLL32.DLL", nullptr, MAX_PATH, found, nullptr), 0u) << Utf8(found);
    ASSERT_FALSE(FileExists(kHostFolder + L"GeoDLL32.DLL"));
    const Snapshot before = FilesAndClasses();
    ASSERT_TRUE(ClassesValue(L"Plovana_v2.Quirlet_V2") == std::nullopt) << "Tamsel is registered before the installation";

    // The older version, silently, with the demo's raster and area shapefile.
    const std::wstring geotiff = DemoSetting(L"Elevation", L"GeotiffPath");
    const std::wstring areas = DemoSetting(L"AdminArea", L"AdminAreaShapePath0");
    ASSERT_FALSE(geotiff.empty());
    ASSERT_FALSE(areas.empty());
    const ProgramRun older = Msiexec(L"/i \"" + FromUnix(TAMSEL_USERPATH_OLDER_PACKAGE) + L"\" /qn GEOTIFFPATH=\"" + geotiff +
                                         L"\" ADMINAREASHAPEPATH0=\"" + areas + L"\"",
                                     LogFiles::For("install-older"));
    ASSERT_EQ(older.exitCode, 0u);
    std::printf("older version installed: %lld ms\n", static_cast<long long>(older.took.count()));
    ASSERT_EQ(InstalledTamselProducts().size(), 1u);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), Wide(TAMSEL_USERPATH_OLDER_VERSION));
    EXPECT_EQ(SettingsValue(L"Elevation", L"GeotiffPath"), geotiff);
    EXPECT_EQ(SettingsValue(L"AdminArea", L"AdminAreaShapePath0"), areas);

    // The user opens the installed settings file in an editor and fills in the measurement keys
    // as the demo's settings have them.
    std::string edited = ReadFileBytes(kSettingsFile);
    edited = ReplaceLine(edited, ";MeasurementUnitKey=",
                         "MeasurementUnitKey=" + Utf8(DemoSetting(L"Measurement", L"MeasurementUnitKey")));
    edited = ReplaceLine(edited, ";MeasurementQualifierKey=",
                         "MeasurementQualifierKey=" + Utf8(DemoSetting(L"Measurement", L"MeasurementQualifierKey")));
    WriteFileBytes(kSettingsFile, edited);

    // The current package upgrades it and keeps the user's file as the user left it.
    const ProgramRun upgrade = Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFiles::For("upgrade"));
    ASSERT_EQ(upgrade.exitCode, 0u);
    std::printf("upgraded to the current version: %lld ms\n", static_cast<long long>(upgrade.took.count()));
    const std::vector<std::wstring> products = InstalledTamselProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), Wide(ProjectVersion()));
    EXPECT_TRUE(ReadFileBytes(kSettingsFile) == edited) << "the upgrade changed the user's settings file";
    ASSERT_TRUE(FileExists(kAddinFolder + L"Tamsel.ocx"));
    ASSERT_TRUE(FileExists(kAddinFolder + L"TamselCheck.exe"));
    ASSERT_TRUE(FileExists(kHostFolder + L"GeoDLL32.DLL"));

    // Every command, as the user clicks them at the host's form.
    const std::string boundLibrary = "geodll: " + Utf8(kHostFolder) + "GeoDLL32.DLL";
    const std::string folderMade = "message: Verzeichnis C:\\Daten\\Output\\AufnahmeProtokolle wurde angelegt";
    const std::string sampleRow = std::string("SELECT COALESCE(SAMPLE_REFERENCE, 'NULL') || '|' || COALESCE(COMMENT, "
                                              "'NULL') FROM SAMPLE WHERE SAMPLE_KEY = '") + kSample + "'";
    const std::string allReferences =
        "SELECT group_concat(SAMPLE_KEY || '=' || COALESCE(SAMPLE_REFERENCE, 'NULL') || '/' || COALESCE(COMMENT, 'NULL'), "
        "',') FROM (SELECT * FROM SAMPLE ORDER BY SAMPLE_KEY)";
    const std::string altitudes = "SELECT group_concat(SAMPLE_KEY || '=' || DATA || '/' || COALESCE(ACCURACY, 'NULL') || "
                                  "'/' || ENTERED_BY, ',') FROM SAMPLE_DATA";
    const std::string areaRows =
        "SELECT group_concat(SAMPLE_KEY || '=' || ADMIN_AREA_KEY || '/' || ENTERED_BY, ',') FROM SAMPLE_ADMIN_AREAS";
    const std::string sel = std::string("select SAMPLE ") + kSample;
    const std::vector<Session> sessions = {
        {"report-variant0", {sel, "click Image1", "click SpeedButton2", "click SpeedButton1", "click SpeedButton1"}, {}},
        {"report-variant1", {sel, "click Image1", "click SpeedButton3", "click SpeedButton1", "click SpeedButton1"}, {}},
        {"grid",
         {sel, "click SpeedButton4", std::string("select SURVEY ") + kJuraSurvey, "answer no", "click SpeedButton4",
          std::string("select SURVEY ") + kNorthSurvey, "answer yes", "click SpeedButton4"},
         {sampleRow, allReferences}},
        {"gis",
         {sel, "answer yes", "click SpeedButton6", std::string("select SAMPLE ") + kSampleWithoutAreas, "click SpeedButton7"},
         {altitudes, areaRows},
         true},
    };
    std::vector<SessionResult> results;
    for (const Session& session : sessions)
        results.push_back(PlaySession(session));
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(sessions[i].name);
        // The registration names the module by its short path (its folder holds a blank).
        const std::string module = LineStarting(results[i].lines, "module: ");
        EXPECT_TRUE(module.size() > 8 && SameFile(Wide(module.substr(8)), kAddinFolder + L"Tamsel.ocx"))
            << module << " is not the installed module";
        EXPECT_EQ(LineStarting(results[i].lines, "geodll: "), boundLibrary);
    }
    // Both report variants: the folder made on the first click, then the page without a word.
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(Messages(results[i].lines), std::vector<std::string>{folderMade});
        const fs::path pages = Windows(Unix("userpath-output/" + sessions[i].name + "/reports/Output/AufnahmeProtokolle"));
        EXPECT_TRUE(fs::exists(pages / "protokol.css"));
        int html = 0;
        for (const auto& entry : fs::directory_iterator(pages))
            html += entry.path().extension() == ".html";
        EXPECT_EQ(html, 1);
    }
    EXPECT_NE(ReadFileBytes(Windows(Unix("userpath-output/opened.txt")).wstring()), "") << "no page was opened";
    // The grid: the sample's reference taken over, the Jura's question answered No (its samples
    // stay as they were), Schleswig-Holstein's Yes (its samples get theirs).
    const std::vector<std::string> grid = Messages(results[2].lines);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].rfind("question (Frage): ", 0), 0u);
    EXPECT_NE(grid[0].find(" -> no"), std::string::npos);
    EXPECT_NE(grid[1].find(" -> yes"), std::string::npos);
    EXPECT_EQ(Value(results[2].database, sampleRow),
              "5425/432 (QQQ)|Hochmoor mit Karpaten-Birken; Wege stark betreten.\r\nAufnahme-Nr.: 17");
    EXPECT_EQ(Value(results[2].database, "SELECT SAMPLE_REFERENCE FROM SAMPLE WHERE SAMPLE_KEY = 'TAMSEL0000000006'"),
              "");
    EXPECT_EQ(Value(results[2].database, "SELECT SAMPLE_REFERENCE FROM SAMPLE WHERE SAMPLE_KEY = 'TAMSEL0000000004'"),
              "1826/333 (QQQ)");
    // Altitude and areas: stored, no error.
    for (const std::string& message : Messages(results[3].lines))
        EXPECT_EQ(message.rfind("question ", 0), 0u) << message;
    EXPECT_NE(Value(results[3].database, altitudes), "");
    EXPECT_NE(Value(results[3].database,
                    std::string("SELECT count(*) FROM SAMPLE_ADMIN_AREAS WHERE SAMPLE_KEY = '") + kSampleWithoutAreas + "'"),
              "0");

    // The installed setup check, from its Start-menu place beside the module, in the host folder.
    const std::wstring check = L"\"" + kAddinFolder + L"TamselCheck.exe\"";
    const std::string checkDatabase = results[3].database;
    SetRegistryString(HKEY_CURRENT_USER, kHostSettingsKey, L"ConnectionString", Wide(SqliteOdbcString(checkDatabase)));
    const ProgramResult healthy = RunIn(check, kHostFolder, PathWithTools());
    std::printf("setup check, healthy: %lld ms\n%s", static_cast<long long>(healthy.took.count()), healthy.output.c_str());
    EXPECT_EQ(healthy.status, 0u) << healthy.output;
    ASSERT_FALSE(healthy.lines.empty());
    for (const std::string& line : healthy.lines)
        EXPECT_EQ(line.rfind("OK      ", 0), 0u) << line;
    EXPECT_EQ(healthy.lines.back(), "OK      Ergebnis: alles in Ordnung.");
    EXPECT_TRUE(HasLine(healthy.lines, CheckLine(Msg::HostFolderFromInstaller, {Folder(kHostFolder)}))) << healthy.output;
    EXPECT_TRUE(HasLine(healthy.lines, CheckLine(Msg::AddinModuleOk, {Utf8(kAddinFolder) + "Tamsel.ocx", ProjectVersion()})))
        << healthy.output;
    EXPECT_TRUE(HasLine(healthy.lines, CheckLine(Msg::GeoDllOk, {Folder(kHostFolder) + "GeoDLL32.DLL", "6117/214"})))
        << healthy.output;

    // The installation broken step by step, each fault named, and put right again.
    const std::wstring raster = geotiff;
    const std::wstring settingsAway = kHostFolder + L"Tamsel.ini.weg";
    const std::wstring rasterAway = raster + L".weg";
    const std::wstring libraryAway = kHostFolder + L"GeoDLL32.weg";
    struct Fault {
        const char* what;
        std::wstring from;  // moved away and back, or empty
        std::wstring to;
        bool tools;
        std::string expected;
    };
    const std::vector<Fault> faults = {
        {"settings file missing", kSettingsFile, settingsAway, true,
         CheckLine(Msg::SettingsFileMissing, {Folder(kHostFolder) + "ADDINS\\Tamsel.ini"})},
        {"raster missing", raster, rasterAway, true, CheckLine(Msg::ElevationMissing, {Utf8(raster)})},
        {"tools not on the path", L"", L"", false, CheckLine(Msg::ToolMissing, {"gdalinfo"})},
        {"library missing", kHostFolder + L"GeoDLL32.DLL", libraryAway, true,
         CheckLine(Msg::GeoDllMissing, {"GeoDLL32.DLL", Folder(kHostFolder)})},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        if (!fault.from.empty()) {
            ASSERT_TRUE(MoveFileW(fault.from.c_str(), fault.to.c_str()));
        }
        const ProgramResult broken = RunIn(check, kHostFolder, fault.tools ? PathWithTools() : kPlainPath);
        if (!fault.from.empty()) {
            ASSERT_TRUE(MoveFileW(fault.to.c_str(), fault.from.c_str()));
        }
        EXPECT_EQ(broken.status, 1u) << broken.output;
        EXPECT_TRUE(HasLine(broken.lines, fault.expected)) << "expected: " << fault.expected << "\n" << broken.output;
        EXPECT_EQ(broken.lines.empty() ? "" : broken.lines.back().substr(0, 8), "FEHLER  ") << broken.output;
    }
    const ProgramResult restored = RunIn(check, kHostFolder, PathWithTools());
    EXPECT_EQ(restored.status, 0u) << restored.output;

    // Removal: the machine as before, apart from the user's settings file, which stays as the
    // user left it.
    const ProgramRun removal = Msiexec(L"/x " + products[0] + L" /qn", LogFiles::For("remove"));
    ASSERT_EQ(removal.exitCode, 0u);
    std::printf("removal: %lld ms\n", static_cast<long long>(removal.took.count()));
    EXPECT_TRUE(InstalledTamselProducts().empty());
    EXPECT_TRUE(ReadFileBytes(kSettingsFile) == edited) << "the removal changed the user's settings file";
    Snapshot after = FilesAndClasses();
    EXPECT_EQ(after.erase(kAddinFolder + L"Tamsel.ini"), 1u) << "the settings file is gone";
    EXPECT_EQ(Differences(before, after), "");
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), std::nullopt);
    std::printf("the user's path under Wine: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()));
}

}  // namespace
}  // namespace tamsel::test
