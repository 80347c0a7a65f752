// Every toolbar command through the registered module, as the host drives it: the control made
// by its ProgID, a selection, clicks. The host's settings object is our test server; the host
// database is a real SQLite file reached through Wine's odbc32, the i386 unixODBC and the
// SQLite ODBC driver, with the host's functions loaded into the driver. Message boxes are
// answered by a second thread, pages are "opened" by a recorder. What each case leaves
// (messages, rows, pages) is also written to commands-output/ for the comparison with the
// Linux build.
#include "control/plovana_v2_ids.h"
#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"
#include "platform/ports/text.h"
#include "tests/containers/placed_control.h"
#include "tests/module/registered_module.h"
#include "tests/win32/commands/dialog_answerer.h"
#include "tests/win32/odbc_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSample = "TAMSEL0000000001";
constexpr const char* kSampleWithoutAreas = "TAMSEL0000000004";
constexpr const char* kSurvey = "TAMSEL0000000003";
constexpr const char* kUserKey = "TAMSEL0000000001";
// Where the test wine_gis_data put the demo's raster, shapefiles and settings file.
const fs::path kGisFolder = L"C:\\GIS";

std::wstring Wide(const std::string& text) {
    const std::u16string wide = port::Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

fs::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

void SetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

DWORD RegistryNumber(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ToolbarCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module_ = new RegisteredModule((ProgramFolder() / "Tamsel.ocx").wstring());
        host_ = new RegisteredModule((ProgramFolder() / "TamselTestHost.dll").wstring());
    }
    static void TearDownTestSuite() {
        delete module_;
        delete host_;
    }

    void SetUp() override {
        ASSERT_EQ(module_->status(), 0);
        ASSERT_EQ(host_->status(), 0);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        database_ = dir_.unix() + "/recorder.sqlite";
        CreateHostDatabaseThroughOdbc(database_);
        UseConnectionString(SqliteOdbcString(database_));
        initial_ = ReadFile(FromUnix(database_));

        // The host's registry values and the add-in's settings file beside the host program.
        // The host's report folder is C:\Daten\ as in the Linux host's demo home, so that the
        // messages that name it read the same.
        reports_ = fs::path(L"C:\\Daten");
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        SetRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dorset Software\\Recorder 6", L"Addin Path",
                        ProgramFolder().wstring() + L"\\");
        SetRegistryText(HKEY_CURRENT_USER, L"Software\\Dorset Software\\Recorder 6\\Settings", L"Report Path",
                        reports_.wstring() + L"\\");
        fs::create_directories(ProgramFolder() / "ADDINS");
        // The GIS buttons are on when the settings name a raster and area shapefiles.
        std::ofstream(ProgramFolder() / "ADDINS" / "Tamsel.ini", std::ios::trunc)
            << "[GridSystem]\r\nPreferred=QQQ\r\n[Elevation]\r\nGeotiffPath=C:\\GIS\\dem.tif\r\n"
               "[Measurement]\r\nMeasurementUnitKey=NBNSYS0000000001\r\nMeasurementQualifierKey=NBNSYS0000000003\r\n"
               "[AdminArea]\r\nAdminAreaShapePath0=C:\\GIS\\gemeinden.shp\r\n";

        // A page opens in the recorder, not in a browser.
        opened_ = dir_.path() / "opened.txt";
        SetEnvironmentVariableW(L"TAMSEL_OPENED_PAGES", opened_.wstring().c_str());
        SetRegistryText(HKEY_CLASSES_ROOT, L".html", nullptr, L"TamselTest.Page");
        SetRegistryText(HKEY_CLASSES_ROOT, L"TamselTest.Page\\shell\\open\\command", nullptr,
                        L"\"" + (ProgramFolder() / "page_opener.exe").wstring() + L"\" \"%1\"");

        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(Wide(kQuirletProgId).c_str(), &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IHostFormAddin, control_.put_void()), S_OK);
        // In place in a window, as the host shows it; clicks go to its window.
        placed_ = std::make_unique<PlacedControl>(control_.get());
        ASSERT_EQ(placed_->status(), S_OK);
        dialogs_ = std::make_unique<DialogAnswerer>(GetCurrentThreadId());
    }

    void TearDown() override {
        dialogs_.reset();
        placed_.reset();
        control_.reset();
        CoFreeUnusedLibraries();
        CoUninitialize();
        // The settings file sits beside every test program of this folder: the suites that
        // run after this one expect none.
        std::error_code ignored;
        fs::remove_all(ProgramFolder() / "ADDINS", ignored);
    }

    void UseConnectionString(const std::string& connectionString) {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host");
        SetRegistryText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionString", Wide(connectionString));
        SetRegistryText(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"UserKey", Wide(kUserKey));
    }

    void Select(const char* table, const char* key) {
        const com::UniqueBstr tableName = com::UniqueBstr::FromUtf8(table);
        const com::UniqueBstr keyValue = com::UniqueBstr::FromUtf8(key);
        ASSERT_EQ(control_->SelectionChanged(tableName.get(), keyValue.get()), S_OK);
        Log("selected " + std::string(table) + " " + key);
    }
    void Click(const char* component) {
        placed_->Click(component);
        Log("click " + std::string(component));
        for (const std::string& line : dialogs_->TakeLines())
            Log(line);
    }
    std::string Value(const std::string& sql) const {
        return db::OpenConnection(SqliteOdbcString(database_))->QueryFirstRow(sql)[0].TextOrEmpty();
    }
    void Log(const std::string& line) { log_.push_back(line); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::string& line : log_) {
            if (line.rfind("selected ", 0) != 0 && line.rfind("click ", 0) != 0)
                messages.push_back(line);
        }
        return messages;
    }
    // What the case left, for the comparison with the Linux build.
    void Keep(const std::string& name, const std::vector<std::string>& rowQueries) {
        const fs::path out = FromUnix(std::string(TAMSEL_BINARY_DIR) + "/commands-output/" + name);
        fs::remove_all(out);
        fs::create_directories(out);
        if (reachable_)
            std::ofstream(out / "initial.sqlite", std::ios::binary) << initial_;
        fs::copy_file(ProgramFolder() / "ADDINS" / "Tamsel.ini", out / "Tamsel.ini");
        std::ofstream lines(out / "lines.txt", std::ios::binary);
        for (const std::string& line : log_)
            lines << line << '\n';
        std::ofstream rows(out / "rows.txt", std::ios::binary);
        // Each value as the hexadecimal of its UTF-8 text: one line whatever it holds.
        for (const std::string& sql : rowQueries)
            rows << sql << '\n' << Value("SELECT hex(CAST((" + sql + ") AS TEXT))") << '\n';
        if (fs::exists(reports_))
            fs::copy(reports_, out / "reports", fs::copy_options::recursive);
        if (keepGis_)
            fs::copy(kGisFolder, out / "GIS", fs::copy_options::recursive);
    }

    static RegisteredModule* module_;
    static RegisteredModule* host_;
    UnixTempDir dir_;
    std::string database_;
    std::string initial_;  // the database file before the first click
    bool reachable_ = true;  // whether the host's connection string names that file
    bool keepGis_ = false;   // whether the case read the raster and shapefiles of C:\GIS
    fs::path reports_;
    fs::path opened_;
    com::ComPtr<IHostFormAddin> control_;
    std::unique_ptr<PlacedControl> placed_;
    std::unique_ptr<DialogAnswerer> dialogs_;
    std::vector<std::string> log_;
};

RegisteredModule* ToolbarCommands::module_ = nullptr;
RegisteredModule* ToolbarCommands::host_ = nullptr;

TEST_F(ToolbarCommands, ReportBothVariantsWritesPageAndStylesheet) {
    Select("SAMPLE", kSample);
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");
    Click("SpeedButton1");
    const fs::path folder = reports_ / "Output" / "AufnahmeProtokolle";
    ASSERT_TRUE(fs::exists(folder / "protokol.css"));
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    }
    ASSERT_EQ(pages.size(), 1U);
    const std::string first = ReadFile(pages.front());
    EXPECT_NE(first.find("<!DOCTYPE HTML PUBLIC"), std::string::npos);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message: Verzeichnis C:\\Daten\\Output\\AufnahmeProtokolle wurde angelegt"});
    // The page went to the program that opens pages (it runs on its own: wait for its line).
    for (int i = 0; i < 200 && ReadFile(opened_).empty(); ++i)
        Sleep(20);
    EXPECT_NE(ReadFile(opened_).find(Utf8(pages.front().filename().wstring())), std::string::npos);
    Keep("report-variant0", {});

    Click("Image1");
    Click("SpeedButton3");
    Click("SpeedButton1");
    EXPECT_NE(ReadFile(pages.front()), first) << "the second variant formats the names otherwise";
    // Each opening told the host about the connection it opened: the ODBC layer's object.
    EXPECT_GE(RegistryNumber(L"ConnectionOpenedCalls"), 2U);
    EXPECT_EQ(RegistryNumber(L"ConnectionOpenedCalls"), RegistryNumber(L"ConnectionStringCalls"));
    wchar_t object[16] = {};
    DWORD size = sizeof object;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionObject", RRF_RT_REG_SZ, nullptr, object, &size);
    EXPECT_EQ(std::wstring(object), L"IDispatch");
    Keep("report-variant1", {});
}

// What the grid button stored, row by row: the selected sample's reference taken over from its
// spatial reference (its old reference "17" moved into its comment), then for every sample of
// the survey one taken over and one computed through GeoDLL32.DLL. It fails where the command
// only shows a box (the library "not bound", an error) and writes nothing, writes another
// sample or another grid system, loses the old reference or touches a sample outside the survey.
TEST_F(ToolbarCommands, GridOfTheSampleAndOfTheSurvey) {
    const std::string sampleRow =
        "SELECT COALESCE(SAMPLE_REFERENCE, 'NULL') || '|' || COALESCE(COMMENT, 'NULL') FROM SAMPLE WHERE SAMPLE_KEY = '" +
        std::string(kSample) + "'";
    const auto row = [this](const std::string& key) {
        return Value("SELECT COALESCE(SAMPLE_REFERENCE, 'NULL') || '|' || COALESCE(COMMENT, 'NULL') FROM SAMPLE "
                     "WHERE SAMPLE_KEY = '" + key + "'");
    };
    const char* const others[] = {"TAMSEL0000000002", "TAMSEL0000000003", "TAMSEL0000000004", "TAMSEL0000000005"};
    std::vector<std::string> othersBefore;
    for (const char* key : others)
        othersBefore.push_back(row(key));

    Select("SAMPLE", kSample);
    Click("SpeedButton4");
    EXPECT_EQ(row(kSample), "5425/432 (QQQ)|Hochmoor mit Karpaten-Birken; Wege stark betreten.\r\nAufnahme-Nr.: 17");
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << "the sample's grid command asks nothing and says nothing";

    Select("SURVEY", kSurvey);
    dialogs_->QueueAnswer(IDYES);
    Click("SpeedButton4");
    const std::string surveyRows =
        "SELECT group_concat(S.SAMPLE_KEY || '=' || COALESCE(S.SAMPLE_REFERENCE, 'NULL'), ',') FROM SAMPLE S "
        "JOIN SURVEY_EVENT E ON E.SURVEY_EVENT_KEY = S.SURVEY_EVENT_KEY WHERE E.SURVEY_KEY = '" + std::string(kSurvey) + "'";
    Keep("grid", {sampleRow, surveyRows});
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "question (Frage): Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\\n\\rdes "
                              "aktuell ausgewählten Projektes die Rasterreferenzen \\n\\rim Feld Raster-Ref. Das kann "
                              "einige Zeit dauern.\\n\\rMöchten Sie damit fortfahren? -> yes"});
    // The survey's two samples: one with a QQQ spatial reference and no old reference, one
    // with latitude and longitude only (computed: the library transformed them).
    EXPECT_EQ(row("TAMSEL0000000006"), "7722/223 (QQQ)|NULL");
    EXPECT_EQ(row("TAMSEL0000000007"), "7722/421 (QQQ)|Schafweide, im Herbst gemäht.\r\nAufnahme-Nr.: W-12");
    EXPECT_EQ(row(kSample), "5425/432 (QQQ)|Hochmoor mit Karpaten-Birken; Wege stark betreten.\r\nAufnahme-Nr.: 17");
    for (std::size_t i = 0; i < std::size(others); ++i)
        EXPECT_EQ(row(others[i]), othersBefore[i]) << others[i] << " is no sample of the survey";
}

// Two questions in a row answered differently: the survey of the Swabian Jura No, then the
// survey of Schleswig-Holstein Yes. Only the second survey's samples change. This is also the
// comparison's case "survey-answers": a replay on Linux that gave the answers in another order
// would change the first survey instead, and its rows and lines would differ.
TEST_F(ToolbarCommands, TwoSurveysAnsweredNoThenYes) {
    const std::string references =
        "SELECT group_concat(SAMPLE_KEY || '=' || COALESCE(SAMPLE_REFERENCE, 'NULL') || '/' || COALESCE(COMMENT, 'NULL'), ',') "
        "FROM (SELECT * FROM SAMPLE ORDER BY SAMPLE_KEY)";
    const auto row = [this](const std::string& key) {
        return Value("SELECT COALESCE(SAMPLE_REFERENCE, 'NULL') || '|' || COALESCE(COMMENT, 'NULL') FROM SAMPLE "
                     "WHERE SAMPLE_KEY = '" + key + "'");
    };
    Select("SURVEY", kSurvey);
    dialogs_->QueueAnswer(IDNO);
    Click("SpeedButton4");
    Select("SURVEY", "TAMSEL0000000002");
    dialogs_->QueueAnswer(IDYES);
    Click("SpeedButton4");
    Keep("survey-answers", {references});

    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2U);
    for (const std::string& message : messages)
        EXPECT_EQ(message.rfind("question (Frage): Diese Routine", 0), 0U) << message;
    EXPECT_TRUE(messages[0].ends_with(" -> no")) << messages[0];
    EXPECT_TRUE(messages[1].ends_with(" -> yes")) << messages[1];
    // The Swabian Jura as it was.
    EXPECT_EQ(row("TAMSEL0000000006"), "NULL|NULL");
    EXPECT_EQ(row("TAMSEL0000000007"), "W-12|Schafweide, im Herbst gemäht.");
    // Schleswig-Holstein: the RTF comment takes the old reference before its closing brace;
    // the sample without coordinates stays as it was.
    EXPECT_EQ(row("TAMSEL0000000004"),
              R"(1826/333 (QQQ)|{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}}\viewkind4\uc1\pard)"
              R"(\f0\fs20 Hochmoorkern mit Bulten und Schlenken, \b Wasserstand hoch\b0 .\par Aufnahme-Nr.: 3a \par })");
    EXPECT_EQ(row("TAMSEL0000000005"), "Plot 7|Koordinaten nicht erfasst.");
}

// With the demo's raster and shapefiles in C:\GIS and the GDAL tools (stand-ins that run the
// Linux tools) first on the PATH, as a Windows GDAL install would put them.
TEST_F(ToolbarCommands, AltitudeAndAdministrativeAreas) {
    const fs::path settings = kGisFolder / "Tamsel.ini";
    ASSERT_TRUE(fs::exists(settings)) << "the demo GIS data are made by the test wine_gis_data";
    fs::copy_file(settings, ProgramFolder() / "ADDINS" / "Tamsel.ini", fs::copy_options::overwrite_existing);
    wchar_t path[32767];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32767);
    const std::wstring saved(path, length);
    SetEnvironmentVariableW(L"PATH", (FromUnix(TAMSEL_GDAL_TOOLS_DIR).wstring() + L";" + saved).c_str());

    Select("SAMPLE", kSample);
    dialogs_->QueueAnswer(IDYES);
    Click("SpeedButton6");
    Select("SAMPLE", kSampleWithoutAreas);
    Click("SpeedButton7");
    SetEnvironmentVariableW(L"PATH", saved.c_str());
    keepGis_ = true;
    Keep("gis", {"SELECT group_concat(SAMPLE_KEY || '=' || DATA || '/' || COALESCE(ACCURACY, 'NULL') || '/' || "
                 "ENTERED_BY, ',') FROM SAMPLE_DATA",
                 "SELECT group_concat(SAMPLE_KEY || '=' || ADMIN_AREA_KEY || '/' || ENTERED_BY, ',') FROM SAMPLE_ADMIN_AREAS"});
    // The new altitude was stored in one transaction with the host's new key, made on the
    // add-in's own connection: SQLite has one writer at a time.
    for (const std::string& message : Messages())
        EXPECT_EQ(message.rfind("error:", 0), std::string::npos) << message;
    EXPECT_EQ(Value("SELECT count(*) FROM LAST_KEY WHERE TABLE_NAME = 'SAMPLE_DATA'"), "1");
}

// A shapefile whose layer and folder are named after the key field: the key is the value of the
// field line of aa_key, not the empty text after "Layer name: gemeinden_aa_key". Its own folder
// outside C:\GIS, which the GIS case copies for the comparison with Linux.
TEST_F(ToolbarCommands, AreasFromAShapefileNamedAfterTheKeyField) {
    ASSERT_TRUE(fs::exists(kGisFolder / "gemeinden.shp")) << "the demo GIS data are made by the test wine_gis_data";
    const fs::path root = L"C:\\GIS-aa_key";
    const fs::path folder = root / "aa_key";
    fs::remove_all(root);
    fs::create_directories(folder);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        fs::copy_file(kGisFolder / (std::string("gemeinden") + extension),
                      folder / (std::string("gemeinden_aa_key") + extension));
    std::ofstream(ProgramFolder() / "ADDINS" / "Tamsel.ini", std::ios::trunc)
        << "[AdminArea]\r\nAdminAreaShapePath0=C:\\GIS-aa_key\\aa_key\\gemeinden_aa_key.shp\r\n";
    wchar_t path[32767];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32767);
    const std::wstring saved(path, length);
    SetEnvironmentVariableW(L"PATH", (FromUnix(TAMSEL_GDAL_TOOLS_DIR).wstring() + L";" + saved).c_str());

    Select("SAMPLE", kSampleWithoutAreas);
    Click("SpeedButton7");
    SetEnvironmentVariableW(L"PATH", saved.c_str());
    fs::remove_all(root);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Value(std::string("SELECT group_concat(ADMIN_AREA_KEY) FROM SAMPLE_ADMIN_AREAS WHERE SAMPLE_KEY = '") +
                    kSampleWithoutAreas + "'"),
              "TAMSEL0000000003");
}

// A host whose connection string names no reachable database: the guarded commands say so and
// write nothing; no dialog asks for a login.
TEST_F(ToolbarCommands, UnreachableDatabaseShowsErrorWhileConnecting) {
    UseConnectionString(SqliteOdbcString(dir_.unix() + "/missing.sqlite"));
    reachable_ = false;
    Select("SAMPLE", kSample);
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");  // the first click makes the report folder
    Click("SpeedButton1");
    Select("SURVEY", kSurvey);
    Click("SpeedButton4");
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "error: Error while connecting");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "error: Error while connecting"), 2);
    EXPECT_FALSE(fs::exists(opened_));
    Keep("unreachable", {});
}

// The host's settings object as the commands meet it by its ProgID: the connection string, keys
// free in their table from the host's counter, the user's key.
TEST_F(ToolbarCommands, HostSettingsObjectGivesFreeKeysAndTheUser) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(Wide(kHostSettingsProgId).c_str(), &clsid), S_OK);
    com::ComPtr<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               object.put_void()), S_OK);
    com::ComPtr<IHostApplicationSettings> settings;
    ASSERT_EQ(object.As(IID_IHostApplicationSettings, settings), S_OK);

    com::UniqueBstr connectionString;
    ASSERT_EQ(settings->GetConnectionString(connectionString.put()), S_OK);
    EXPECT_EQ(connectionString.Utf8(), SqliteOdbcString(database_));

    const com::UniqueBstr table = com::UniqueBstr::FromUtf8("sample_data");
    com::UniqueBstr first;
    com::UniqueBstr second;
    ASSERT_EQ(settings->GetNewKey(table.get(), first.put()), S_OK);
    ASSERT_EQ(settings->GetNewKey(table.get(), second.put()), S_OK);
    EXPECT_EQ(first.Utf8().size(), 16U);
    EXPECT_NE(first.Utf8(), second.Utf8());
    EXPECT_EQ(Value("SELECT count(*) FROM SAMPLE_DATA WHERE SAMPLE_DATA_KEY IN ('" + first.Utf8() + "', '" +
                    second.Utf8() + "')"), "0");
    EXPECT_EQ(Value("SELECT LAST_KEY_TEXT FROM LAST_KEY WHERE TABLE_NAME = 'SAMPLE_DATA'"), second.Utf8().substr(8));

    com::ComPtr<IHostUser> user;
    ASSERT_EQ(settings->GetCurrentUser(user.put()), S_OK);
    com::UniqueBstr userKey;
    ASSERT_EQ(user->GetUserKey(userKey.put()), S_OK);
    EXPECT_EQ(userKey.Utf8(), kUserKey);
}

// A "Provider=" string takes the module to ADO: a data source that is not there ends in "Error
// while connecting"; one that is there opens, and the host is handed ADO's own Connection
// object. Wine's ADO then has no prepared commands, so the report ends in "Error while doing
// query" here (on Windows it runs as through ODBC).
TEST_F(ToolbarCommands, ProviderStringsGoThroughAdo) {
    UseConnectionString("Provider=MSDASQL;Data Source=tamsel_no_such_dsn");
    fs::create_directories(reports_ / "Output" / "AufnahmeProtokolle");
    Select("SAMPLE", kSample);
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: Error while connecting"});
    EXPECT_EQ(RegistryNumber(L"ConnectionOpenedCalls"), 0U);

    const DataSource source("tamsel_commands", database_);
    if (!source.written())
        GTEST_SKIP() << "ODBCINI does not name a file of this build";
    UseConnectionString("Provider=MSDASQL;Data Source=tamsel_commands");
    log_.clear();
    Click("SpeedButton1");
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: Error while doing query"});
    EXPECT_EQ(RegistryNumber(L"ConnectionOpenedCalls"), 1U);
    wchar_t object[16] = {};
    DWORD size = sizeof object;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tamsel Test Host", L"ConnectionObject", RRF_RT_REG_SZ, nullptr, object, &size);
    EXPECT_EQ(std::wstring(object), L"ADO");
    EXPECT_FALSE(fs::exists(opened_));
}

// A selected key holding quotes and characters outside the ANSI code page: bound or quoted,
// it reaches no statement as SQL, and the commands find no such sample.
TEST_F(ToolbarCommands, KeyHoldingQuotes) {
    Select("SAMPLE", "x' OR 'a'='a");
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");  // the first click makes the report folder
    Click("SpeedButton1");
    Click("SpeedButton4");
    Select("SURVEY", "Ω'; DROP TABLE SAMPLE; --");
    dialogs_->QueueAnswer(IDYES);
    Click("SpeedButton4");
    Keep("key-with-quotes", {"SELECT count(*) FROM SAMPLE", "SELECT group_concat(SAMPLE_REFERENCE, ',') FROM SAMPLE"});
    EXPECT_EQ(Value("SELECT count(*) FROM SAMPLE"), "7");
}

// A database without the host's tables, and a driver that is not installed: the report and the
// survey end in the messages of the commands, the rest of the add-in goes on working.
TEST_F(ToolbarCommands, DatabaseWithoutTheHostsTablesAndMissingDriver) {
    const std::string empty = dir_.unix() + "/empty.sqlite";
    db::OpenConnection(SqliteOdbcString(empty, true))->Execute("CREATE TABLE unrelated (a)");
    UseConnectionString(SqliteOdbcString(empty));
    database_ = empty;
    initial_ = ReadFile(FromUnix(empty));
    Select("SAMPLE", kSample);
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");  // the first click makes the report folder
    Click("SpeedButton1");
    Select("SURVEY", kSurvey);
    dialogs_->QueueAnswer(IDYES);
    Click("SpeedButton4");
    Keep("without-host-tables", {"SELECT count(*) FROM sqlite_master"});
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(messages, (std::vector<std::string>{"message: Verzeichnis C:\\Daten\\Output\\AufnahmeProtokolle wurde angelegt",
                                                  "error: Error while doing query", "error: Error while doing query"}));
    EXPECT_FALSE(fs::exists(opened_));

    log_.clear();
    UseConnectionString("Driver=/nonexistent/libnodriver.so;Database=" + empty);
    Select("SAMPLE", kSample);
    Click("SpeedButton1");
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: Error while connecting"});
}

// The survey loses its database while the question stands: the file goes away (a share that
// is gone), or another user takes the write lock and keeps it. The survey read its samples
// before it asked; at the first sample it cannot go on, it says so once and stops. No sample
// is changed, and nothing of the command keeps the database: a write goes through at once.
TEST_F(ToolbarCommands, SurveyLosingItsDatabaseStopsAtTheFirstSample) {
    const std::string references =
        "SELECT group_concat(SAMPLE_KEY || '=' || COALESCE(SAMPLE_REFERENCE, 'NULL') || '/' || COALESCE(COMMENT, 'NULL'), ',') "
        "FROM SAMPLE";
    const std::string before = Value(references);
    const fs::path file = FromUnix(database_);
    const fs::path away = file.parent_path() / "away.sqlite";
    std::unique_ptr<db::Connection> otherUser;
    struct Case {
        const char* what;
        std::function<void()> lose;
        std::function<void()> recover;
    };
    const Case cases[] = {
        {"the file goes away", [&] { fs::rename(file, away); }, [&] { fs::rename(away, file); }},
        {"another user keeps the write lock",
         [&] {
             otherUser = db::OpenConnection(SqliteOdbcString(database_));
             otherUser->Execute("BEGIN IMMEDIATE");
         },
         [&] { otherUser.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        Select("SURVEY", kSurvey);
        dialogs_->QueueAnswer(IDYES, c.lose);
        Click("SpeedButton4");
        c.recover();
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 2U) << "the question, then one error";
        EXPECT_EQ(messages[0].rfind("question (Frage): ", 0), 0U) << messages[0];
        EXPECT_EQ(messages[1].rfind("error: ", 0), 0U) << messages[1];
        EXPECT_EQ(Value(references), before);
        const auto writer = db::OpenConnection(SqliteOdbcString(database_));
        writer->Execute("BEGIN IMMEDIATE");
        writer->Execute("ROLLBACK");
    }
}

}  // namespace
}  // namespace tamsel::test

namespace tamsel::test {
namespace {

// The report command timed on a database of the caller's (not run by default): the figures
// stand beside the Linux build's for the same database and clicks.
//   TAMSEL_BENCH_DATABASE=/path/host.sqlite TAMSEL_BENCH_SAMPLE=KEY wine test_commands.exe
//   (with --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Measure*')
TEST_F(ToolbarCommands, DISABLED_MeasureReportCommand) {
    const char* database = std::getenv("TAMSEL_BENCH_DATABASE");
    const char* sample = std::getenv("TAMSEL_BENCH_SAMPLE");
    if (database == nullptr || sample == nullptr)
        GTEST_SKIP() << "TAMSEL_BENCH_DATABASE and TAMSEL_BENCH_SAMPLE name the database and the sample";
    UseConnectionString(SqliteOdbcString(database));
    fs::create_directories(reports_ / "Output" / "AufnahmeProtokolle");
    Select("SAMPLE", sample);
    Click("Image1");
    Click("SpeedButton2");
    Click("SpeedButton1");  // the first run warms the caches, as a user's second click finds them
    constexpr int kRuns = 10;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        Click("SpeedButton1");
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("report command: %.1f ms per run (%d runs)\n", elapsed / kRuns, kRuns);
    EXPECT_TRUE(Messages().empty());
}

// The survey grid command timed the same way, on a survey of the caller's database.
//   TAMSEL_BENCH_DATABASE=/path/host.sqlite TAMSEL_BENCH_SURVEY=KEY wine test_commands.exe
//   (with --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Measure*')
TEST_F(ToolbarCommands, DISABLED_MeasureSurveyGridCommand) {
    const char* database = std::getenv("TAMSEL_BENCH_DATABASE");
    const char* survey = std::getenv("TAMSEL_BENCH_SURVEY");
    if (database == nullptr || survey == nullptr)
        GTEST_SKIP() << "TAMSEL_BENCH_DATABASE and TAMSEL_BENCH_SURVEY name the database and the survey";
    UseConnectionString(SqliteOdbcString(database));
    Select("SURVEY", survey);
    constexpr int kRuns = 3;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        dialogs_->QueueAnswer(IDYES);
        Click("SpeedButton4");
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("survey grid command: %.1f ms per run (%d runs)\n", elapsed / kRuns, kRuns);
    for (const std::string& message : Messages())
        EXPECT_EQ(message.rfind("question (Frage)", 0), 0U) << message;
}

}  // namespace
}  // namespace tamsel::test
