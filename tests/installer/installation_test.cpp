// A silent installation on a host laid out as Recorder 6 lays it out: every file where the host
// and Windows look for it, the registration exactly as regsvr32 writes it for the same file,
// and a removal that leaves the machine as it was, apart from the user's settings file and a
// geodetic library of another vendor.
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <iostream>

namespace tamsel::test {
namespace {

const std::wstring kSettingsEntry = kAddinFolder + L"Tamsel.ini";  // as the snapshot names it

std::string Line(const std::string& output, const std::string& start) {
    const std::size_t at = output.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t end = output.find_first_of("\r\n", at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void ExpectSameFile(const std::wstring& installed, const std::wstring& shipped) {
    SCOPED_TRACE(win32::Narrow(installed));
    const std::string bytes = ReadFileBytes(installed);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadFileBytes(shipped)) << "differs from the shipped file";
}

// The machine after removal: as before, apart from the settings file, which the user keeps.
void ExpectAsBeforeButTheSettings(const Snapshot& before, Snapshot after) {
    EXPECT_TRUE(after.erase(kSettingsEntry)) << "the settings file is gone";
    EXPECT_EQ(Differences(before, after), "");
}

// Whether the grid file beside the host program holds bytes (a file that is not ours, kept).
::testing::AssertionResult GridFileHolds(const std::string& bytes) {
    if (ReadFileBytes(kHostFolder + L"BETA2007.gsb") == bytes)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "BETA2007.gsb is not the file that lay there";
}

class Installation : public InstallerTest {};

TEST_F(Installation, PutsEverythingInPlaceAndTakesItAllAway) {
    LayOutHost();
    const Snapshot before = MachineSnapshot();

    const ProgramRun install = Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install"));
    ASSERT_EQ(install.exitCode, 0u);
    std::cout << "silent installation: " << install.took.count() << " ms\n";

    // The module in the add-in folder, our geodetic library and the settings template beside the
    // host program, and nothing else of ours anywhere.
    ExpectSameFile(kAddinFolder + L"Tamsel.ocx", PayloadFile(L"Tamsel.ocx"));
    ExpectSameFile(kHostFolder + L"GeoDLL32.DLL", PayloadFile(L"GeoDLL32.DLL"));
    ExpectSameFile(kHostFolder + L"BETA2007.gsb", PayloadFile(L"BETA2007.gsb"));
    EXPECT_FALSE(FileExists(kAddinFolder + L"GeoDLL32.DLL"));
    EXPECT_EQ(ReadFileBytes(kSettingsFile), SettingsTemplateBytes());
    const bool checkShipped = FileExists(PayloadFile(L"TamselCheck.exe"));
    EXPECT_EQ(FileExists(kAddinFolder + L"TamselCheck.exe"), checkShipped);

    // Where the package put things, for the setup check.
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"HostFolder"), kHostFolder);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"AddinFolder"), kAddinFolder);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), win32::Wide(ProjectVersion()));
    EXPECT_EQ(InstalledTamselProducts().size(), 1u);

    // The host program meets the add-in as the host does: the control by its ProgID, its
    // description with the installed file's version, the geodetic library beside the program.
    const ProgramRun host = RunProgram(L"\"" + kHostProgram + L"\" describe");
    EXPECT_EQ(host.exitCode, 0u) << host.output;
    EXPECT_EQ(Line(host.output, "description:"), "description: Orvalde Tamsel\\r\\nVersion " + ProjectVersion());
    EXPECT_EQ(Line(host.output, "geodll:"), "geodll: " + win32::Narrow(kHostFolder) + "GeoDLL32.DLL");

    const ProgramRun removal = Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove"));
    ASSERT_EQ(removal.exitCode, 0u);
    std::cout << "silent removal: " << removal.took.count() << " ms\n";
    EXPECT_EQ(ReadFileBytes(kSettingsFile), SettingsTemplateBytes());
    ExpectAsBeforeButTheSettings(before, MachineSnapshot());
}

TEST_F(Installation, LeavesAGeodeticLibraryOfAnotherVendorAlone) {
    LayOutHost();
    const std::string vendors = "MZ: the vendor's GeoDLL32.DLL, not ours";
    const std::string vendorsGrid = "the vendor's own BETA2007.gsb";
    WriteFileBytes(kHostFolder + L"GeoDLL32.DLL", vendors);
    WriteFileBytes(kHostFolder + L"BETA2007.gsb", vendorsGrid);
    const Snapshot before = MachineSnapshot();

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(kHostFolder + L"GeoDLL32.DLL"), vendors);
    EXPECT_TRUE(GridFileHolds(vendorsGrid));
    EXPECT_FALSE(FileExists(kAddinFolder + L"GeoDLL32.DLL"));
    EXPECT_FALSE(FileExists(kAddinFolder + L"BETA2007.gsb"));
    ExpectSameFile(kAddinFolder + L"Tamsel.ocx", PayloadFile(L"Tamsel.ocx"));

    // Repaired and removed, both are still the vendor's.
    ASSERT_EQ(Repair(InstalledTamselProducts().at(0), LogFile("repair")), 0u);
    EXPECT_EQ(ReadFileBytes(kHostFolder + L"GeoDLL32.DLL"), vendors);
    EXPECT_TRUE(GridFileHolds(vendorsGrid));
    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(kHostFolder + L"GeoDLL32.DLL"), vendors);
    EXPECT_TRUE(GridFileHolds(vendorsGrid));
    ExpectAsBeforeButTheSettings(before, MachineSnapshot());
}

// A grid file of that name that no Tamsel put there stays as it is, at installation, repair
// and removal; our library still comes and goes.
TEST_F(Installation, LeavesAGridFileOfAnotherOriginAlone) {
    LayOutHost();
    const std::string othersGrid = "a BETA2007.gsb that someone else put here";
    WriteFileBytes(kHostFolder + L"BETA2007.gsb", othersGrid);
    const Snapshot before = MachineSnapshot();

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    ExpectSameFile(kHostFolder + L"GeoDLL32.DLL", PayloadFile(L"GeoDLL32.DLL"));
    EXPECT_TRUE(GridFileHolds(othersGrid));
    ASSERT_EQ(Repair(InstalledTamselProducts().at(0), LogFile("repair")), 0u);
    EXPECT_TRUE(GridFileHolds(othersGrid));
    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_TRUE(GridFileHolds(othersGrid));
    EXPECT_FALSE(FileExists(kHostFolder + L"GeoDLL32.DLL"));
    ExpectAsBeforeButTheSettings(before, MachineSnapshot());
}

TEST_F(Installation, AdministratorNamesTheFolders) {
    // No "Addin Path": the administrator says where the host is.
    LayOutHost(std::nullopt);
    const std::wstring host = L"C:\\Programme\\Andere Stelle\\Programm\\";
    const std::wstring addins = L"C:\\Programme\\Andere Stelle\\Zusatz\\";
    for (const std::wstring& folder : {std::wstring(L"C:\\Programme\\Andere Stelle"), host, addins})
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const Snapshot before = MachineSnapshot();

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn ADDINFOLDER=\"" + addins + L"\" HOSTFOLDER=\"" +
                          host.substr(0, host.size() - 1) + L"\"",
                      LogFile("install"))
                  .exitCode,
              0u);
    EXPECT_TRUE(FileExists(addins + L"Tamsel.ocx"));
    EXPECT_TRUE(FileExists(host + L"GeoDLL32.DLL"));
    EXPECT_TRUE(FileExists(host + L"BETA2007.gsb"));
    EXPECT_TRUE(FileExists(host + L"ADDINS\\Tamsel.ini"));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"HostFolder"), host);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"AddinFolder"), addins);

    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    Snapshot after = MachineSnapshot();
    EXPECT_TRUE(after.erase(host + L"ADDINS\\Tamsel.ini"));
    EXPECT_TRUE(after.erase(host + L"ADDINS"));  // made for the settings file, which stays in it
    EXPECT_EQ(Differences(before, after), "");
}

// The registration of the package against regsvr32's of the same file at the same place, with
// a blank in the add-in folder's path (the server's path in its short form) and without.
class Registration : public InstallerTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(Registration, IsWhatRegsvr32WritesForTheSameFile) {
    const std::wstring addinPath = GetParam();
    LayOutHost(addinPath);
    CreateDirectoryW(addinPath.substr(0, addinPath.find_last_of(L'\\')).c_str(), nullptr);
    CreateDirectoryW(addinPath.c_str(), nullptr);
    const std::wstring module = addinPath + L"\\Tamsel.ocx";
    const Snapshot before = RegistrationSnapshot();
    ASSERT_TRUE(before.empty()) << Differences({}, before);

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const Snapshot installed = RegistrationSnapshot();
    const std::string file = ReadFileBytes(module);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_EQ(Differences(before, RegistrationSnapshot()), "") << "left behind by the removal";
    EXPECT_FALSE(FileExists(module));

    WriteFileBytes(module, file);
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s \"" + module + L"\"").exitCode, 0u);
    const Snapshot registered = RegistrationSnapshot();
    ASSERT_EQ(RunProgram(L"regsvr32.exe /u /s \"" + module + L"\"").exitCode, 0u);
    DeleteFileW(module.c_str());
    EXPECT_EQ(Differences(before, RegistrationSnapshot()), "") << "left behind by regsvr32 /u";

    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(Differences(registered, installed), "") << "package (new/changed) against regsvr32";
}

INSTANTIATE_TEST_SUITE_P(Installation, Registration,
                         ::testing::Values(L"C:\\Programme\\Recorder 6\\Addins", L"C:\\Programme\\Recorder6\\Addins"),
                         [](const auto& folder) { return folder.index == 0 ? "PathWithBlank" : "PathWithoutBlank"; });

}  // namespace
}  // namespace tamsel::test
