// The host environment's lookups on the Windows layers: registry strings with the value-type
// rule, against values of every type in the prefix's registry, and file version texts.
#include "environment/settings.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tamsel::test {
namespace {

// The Settings key inside a per-process tree, so parallel runs do not meet; Remove deletes that
// tree.
const std::string kSettingsKey =
    "Software\\TamselTest\\" + std::to_string(::GetCurrentProcessId()) + "\\Recorder 6\\Settings";

class Win32HostSettings : public ::testing::Test {
protected:
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }
    // Deletes the per-process tree, then the shared parent, which goes only once it has no
    // subkeys; both return codes are ignored.
    static void Remove() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER,
                         win32::Wide("Software\\TamselTest\\" + std::to_string(::GetCurrentProcessId())).c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TamselTest");
    }
    // Writes "Report Path" with the raw type and bytes given, creating the key if needed.
    static void SetReportPath(DWORD type, const std::string& bytes) {
        win32::UniqueKey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, win32::Wide(kSettingsKey).c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key.get(), L"Report Path", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    static std::string ReportPath() {
        return env::ReadRegistryString(port::RegistryRoot::CurrentUser, kSettingsKey, "Report Path");
    }
};

// Includes the terminating zero: L"x" gives (1 + 1) * 2 = 4 bytes.
std::string Utf16Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

TEST_F(Win32HostSettings, ReportPathOfEachStringType) {
    SetReportPath(REG_SZ, Utf16Bytes(L"D:\\Recorder\\Reports\\"));
    EXPECT_EQ(ReportPath(), "D:\\Recorder\\Reports\\");
    // REG_EXPAND_SZ comes back as written, with %USERPROFILE% not expanded.
    SetReportPath(REG_EXPAND_SZ, Utf16Bytes(L"%USERPROFILE%\\Reports\\"));
    EXPECT_EQ(ReportPath(), "%USERPROFILE%\\Reports\\");
}

TEST_F(Win32HostSettings, MissingKeyOrValueIsTheDriveRoot) {
    // With no key the lookup falls back to "c:\"; the same holds below for a missing value in a
    // key that exists.
    EXPECT_EQ(ReportPath(), "c:\\");
    SetReportPath(REG_SZ, Utf16Bytes(L"x"));
    EXPECT_EQ(env::ReadRegistryString(port::RegistryRoot::CurrentUser, kSettingsKey, "Other Path"), "c:\\");
}

TEST_F(Win32HostSettings, AValueOfAnotherTypeIsAnError) {
    // Each non-string type must throw runtime_error with the message below, even REG_BINARY whose
    // bytes spell a path.
    const std::pair<DWORD, std::string> cases[] = {
        {REG_DWORD, std::string("\x01\0\0\0", 4)},
        {REG_BINARY, "C:\\"},
        {REG_MULTI_SZ, Utf16Bytes(std::wstring(L"C:\\\0", 4))},
    };
    for (const auto& [type, bytes] : cases) {
        SetReportPath(type, bytes);
        try {
            ReportPath();
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "type " << type << " was read as a string";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'Report Path'");
        }
    }
}

TEST(Win32FileVersionText, TheModuleAndOtherFiles) {
    // The module's expected text is major.minor.patch.tweak from the build's definitions.
    const std::string project = std::to_string(TAMSEL_PROJECT_VERSION_MAJOR) + "." +
                                std::to_string(TAMSEL_PROJECT_VERSION_MINOR) + "." +
                                std::to_string(TAMSEL_PROJECT_VERSION_PATCH) + "." +
                                std::to_string(TAMSEL_PROJECT_VERSION_TWEAK);
    EXPECT_EQ(env::GetFileVersionString(BesideTestProgram(TAMSEL_MODULE_FILE)), project);
    EXPECT_EQ(env::GetFileVersionString(BesideTestProgram("versioned_library.dll")), "3.1.4.15");
    // For console_child.exe, a missing file and an empty path the expected text is "x.x.x.x".
    EXPECT_EQ(env::GetFileVersionString(BesideTestProgram("console_child.exe")), "x.x.x.x");
    EXPECT_EQ(env::GetFileVersionString(BesideTestProgram("missing.ocx")), "x.x.x.x");
    EXPECT_EQ(env::GetFileVersionString(""), "x.x.x.x");
}

}  // namespace
}  // namespace tamsel::test
