// An upgrade goes where the installed Tamsel is: the folders the administrator named at the
// first installation (with or without the host's "Addin Path") are kept without being named
// again; folders named anew at the upgrade take the new version, and the old version's files
// leave the old places (the user's settings file stays there).
#include "tests/installer/installer_machine.h"

#include "installer/actions/host_paths.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

const std::wstring kOtherHost = L"C:\\Programme\\Recorder Programm\\";
const std::wstring kOtherAddins = L"C:\\Programme\\Recorder Zusatz\\";
const std::wstring kMovedHost = L"C:\\Programme\\Recorder 6 neu\\";
const std::wstring kMovedAddins = kMovedHost + L"Addins\\";

std::wstring WithoutSeparator(const std::wstring& folder) { return folder.substr(0, folder.size() - 1); }

struct FolderCase {
    const char* name;
    bool addinPath;             // the host's "Addin Path" is set
    std::wstring first;         // properties of the first installation
    std::wstring upgrade;       // properties of the upgrade
    std::wstring firstAddins;   // where the first installation puts the module
    std::wstring firstHost;     // and the library and settings
    std::wstring addins;        // where the upgrade puts them
    std::wstring host;
};

const FolderCase kFolderCases[] = {
    {"HostFolderNamedAtFirstInstallation", true, L"HOSTFOLDER=\"" + WithoutSeparator(kOtherHost) + L"\"", L"",
     kAddinFolder, kOtherHost, kAddinFolder, kOtherHost},
    {"BothNamedAtFirstInstallationWithoutAddinPath", false,
     L"ADDINFOLDER=\"" + kOtherAddins + L"\" HOSTFOLDER=\"" + kOtherHost + L"\"", L"", kOtherAddins, kOtherHost,
     kOtherAddins, kOtherHost},
    // The host moved: the new add-in folder named, the program folder above it.
    {"NewAddinFolderAtTheUpgrade", true, L"", L"ADDINFOLDER=\"" + WithoutSeparator(kMovedAddins) + L"\"", kAddinFolder,
     kHostFolder, kMovedAddins, kMovedHost},
    {"BothNamedAnewAtTheUpgrade", false, L"ADDINFOLDER=\"" + kOtherAddins + L"\" HOSTFOLDER=\"" + kOtherHost + L"\"",
     L"ADDINFOLDER=\"" + kMovedAddins + L"\" HOSTFOLDER=\"" + kMovedHost + L"\"", kOtherAddins, kOtherHost,
     kMovedAddins, kMovedHost},
};

void PrintTo(const FolderCase& folderCase, std::ostream* out) { *out << folderCase.name; }

// The module's registered server, as a long path.
std::wstring RegisteredServer() {
    const std::optional<std::wstring> server = RegistryString(
        HKEY_CLASSES_ROOT, L"CLSID\\{C4927AB9-49E3-4445-84E9-28F8C5539ECD}\\InprocServer32", nullptr);
    if (!server)
        return {};
    wchar_t path[MAX_PATH] = L"";
    return GetLongPathNameW(server->c_str(), path, MAX_PATH) ? path : *server;
}

class UpgradeFolders : public InstallerTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UpgradeFolders, KeepsTheInstalledFoldersUnlessNamedAnew) {
    const FolderCase& c = GetParam();
    if (c.addinPath)
        LayOutHost();
    else
        LayOutHost(std::nullopt);
    for (const std::wstring& folder : {kOtherHost, kOtherAddins, kMovedHost, kMovedAddins})
        CreateDirectoryW(folder.c_str(), nullptr);

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn " + c.first, LogFile("install")).exitCode, 0u);
    ASSERT_TRUE(FileExists(c.firstAddins + L"Tamsel.ocx"));
    ASSERT_TRUE(FileExists(c.firstHost + L"GeoDLL32.DLL"));
    const std::string settings = ReadFileBytes(c.firstHost + L"ADDINS\\Tamsel.ini") + "[GridSystem]\r\nPreferred=QYX\r\n";
    WriteFileBytes(c.firstHost + L"ADDINS\\Tamsel.ini", settings);

    const ProgramRun upgrade = Msiexec(L"/i \"" + NewerPackageFile() + L"\" /qn " + c.upgrade, LogFile("upgrade"));
    ASSERT_EQ(upgrade.exitCode, 0u);
    ASSERT_EQ(InstalledTamselProducts().size(), 1u);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), win32::Wide(NewerVersion()));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"AddinFolder"), c.addins);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"HostFolder"), c.host);
    EXPECT_TRUE(FileExists(c.addins + L"Tamsel.ocx"));
    EXPECT_TRUE(FileExists(c.addins + L"TamselCheck.exe"));
    EXPECT_TRUE(ReadFileBytes(c.host + L"GeoDLL32.DLL") == ReadFileBytes(NewerPayloadFile(L"GeoDLL32.DLL")));
    EXPECT_TRUE(installer::SamePath(RegisteredServer(), c.addins + L"Tamsel.ocx")) << win32::Narrow(RegisteredServer());

    if (c.addins == c.firstAddins && c.host == c.firstHost) {
        EXPECT_EQ(ReadFileBytes(c.host + L"ADDINS\\Tamsel.ini"), settings);
    } else {
        // Nothing of Tamsel left in the old places but the user's settings; in the new place
        // the template, as at a first installation there.
        EXPECT_FALSE(FileExists(c.firstAddins + L"Tamsel.ocx"));
        EXPECT_FALSE(FileExists(c.firstHost + L"GeoDLL32.DLL"));
        EXPECT_EQ(ReadFileBytes(c.firstHost + L"ADDINS\\Tamsel.ini"), settings);
        EXPECT_EQ(ReadFileBytes(c.host + L"ADDINS\\Tamsel.ini"), SettingsTemplateBytes());
    }
    // Nowhere else: no second copy at the place "Addin Path" names.
    if (c.addins != kAddinFolder) {
        EXPECT_FALSE(FileExists(kAddinFolder + L"Tamsel.ocx"));
        EXPECT_FALSE(FileExists(kHostFolder + L"GeoDLL32.DLL"));
    }

    ASSERT_EQ(Msiexec(L"/x \"" + NewerPackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_FALSE(FileExists(c.addins + L"Tamsel.ocx"));
    EXPECT_FALSE(FileExists(c.host + L"GeoDLL32.DLL"));
    EXPECT_TRUE(RegistrationSnapshot().empty());
}

INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeFolders, ::testing::ValuesIn(kFolderCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tamsel::test
