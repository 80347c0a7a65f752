// Versions over versions: a newer package replaces the installed one and keeps the user's
// settings; an older one is refused with a German message; the same package again changes
// nothing; a rebuild of the same version replaces the build before it. Versions differ in their
// fourth field, which Windows Installer alone would not compare.
#include "tests/installer/installer_machine.h"

#include "platform/com/com_ptr.h"
#include "platform/win32/wide_text.h"

#include <msi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

std::wstring ProductVersionOf(const std::wstring& product) {
    wchar_t version[64] = L"";
    DWORD length = 64;
    MsiGetProductInfoW(product.c_str(), L"VersionString", version, &length);
    return version;
}

// The setup check's Start-menu entry: in the machine's Start menu, as a per-machine package puts
// it on Windows, or in the user's, where Wine's installer puts every shortcut (its
// ProgramMenuFolder stays the user's whatever ALLUSERS says). Empty when there is none.
std::wstring CheckShortcut() {
    for (const int folder : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
        wchar_t programs[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, programs);
        const std::wstring link = std::wstring(programs) + L"\\Tamsel – Einrichtung prüfen.lnk";
        if (FileExists(link))
            return link;
    }
    return {};
}

// Where a shortcut leads: its target, then its arguments after a blank where it has some.
std::wstring ShortcutTarget(const std::wstring& link) {
    struct Com {
        Com() { CoInitialize(nullptr); }
        ~Com() { CoUninitialize(); }
    } com;
    com::ComPtr<IShellLinkW> shortcut;
    com::ComPtr<IPersistFile> file;
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shortcut.put_void())) ||
        FAILED(shortcut.As(IID_IPersistFile, file)) || FAILED(file->Load(link.c_str(), STGM_READ)) ||
        FAILED(shortcut->GetPath(path, MAX_PATH, nullptr, 0)))
        return {};
    wchar_t arguments[MAX_PATH] = L"";
    if (FAILED(shortcut->GetArguments(arguments, MAX_PATH)) || arguments[0] == L'\0')
        return path;
    return std::wstring(path) + L" " + arguments;
}

class Upgrade : public InstallerTest {};

TEST_F(Upgrade, NewerVersionReplacesTheInstalledOneAndKeepsTheSettings) {
    LayOutHost();
    const Snapshot before = MachineSnapshot();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const std::wstring older = InstalledTamselProducts().at(0);
    const std::string edited = ReadFileBytes(kSettingsFile) + "[GridSystem]\r\nPreferred=QYX\r\n";
    WriteFileBytes(kSettingsFile, edited);

    const ProgramRun upgrade = Msiexec(L"/i \"" + NewerPackageFile() + L"\" /qn", LogFile("upgrade"));
    ASSERT_EQ(upgrade.exitCode, 0u);
    const std::vector<std::wstring> products = InstalledTamselProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_NE(products[0], older);
    EXPECT_EQ(ProductVersionOf(products[0]), win32::Wide(NewerVersion()));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), win32::Wide(NewerVersion()));
    EXPECT_EQ(ReadFileBytes(kSettingsFile), edited);
    // The module, its registration and the library are there; the newer package brings the
    // setup check with its Start-menu entry.
    EXPECT_TRUE(FileExists(kAddinFolder + L"Tamsel.ocx"));
    EXPECT_TRUE(FileExists(kHostFolder + L"GeoDLL32.DLL"));
    EXPECT_TRUE(FileExists(kAddinFolder + L"TamselCheck.exe"));
    const std::wstring shortcut = CheckShortcut();
    ASSERT_FALSE(shortcut.empty()) << "no Start-menu entry";
    // It waits for a key at the end, or its console window would close unread.
    EXPECT_EQ(ShortcutTarget(shortcut), kAddinFolder + L"TamselCheck.exe --warten");
    const ProgramRun host = RunProgram(L"\"" + kHostProgram + L"\" describe");
    EXPECT_EQ(host.exitCode, 0u) << host.output;

    ASSERT_EQ(Msiexec(L"/x \"" + NewerPackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_EQ(CheckShortcut(), L"");
    EXPECT_EQ(ReadFileBytes(kSettingsFile), edited);
    Snapshot after = MachineSnapshot();
    after.erase(kAddinFolder + L"Tamsel.ini");
    EXPECT_EQ(Differences(before, after), "");
}

TEST_F(Upgrade, OlderVersionIsRefused) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + NewerPackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const Snapshot before = MachineSnapshot();
    const std::wstring message = L"Auf diesem Rechner ist bereits Tamsel " + win32::Wide(NewerVersion()) +
                                 L" installiert, neuer als dieses Paket (" + win32::Wide(ProjectVersion()) +
                                 L"). Um zur älteren Version zurückzukehren, entfernen Sie zuerst die neuere. Es "
                                 L"wurde nichts verändert.";

    const std::wstring log = LogFile("downgrade");
    EXPECT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", log).exitCode, 1603u);
    EXPECT_NE(ReadLog(log).find(InLog(L"Tamsel: refused: " + message)), std::string::npos) << "no reason in the log";
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");

    const ProgramRun shown = Msiexec(L"/i \"" + PackageFile() + L"\" /qb", LogFile("downgrade-basic"));
    EXPECT_EQ(shown.exitCode, 1603u);
    EXPECT_EQ(shown.messageBoxes, std::vector<std::wstring>{message});
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");
}

TEST_F(Upgrade, SamePackageAgainChangesNothing) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const Snapshot before = MachineSnapshot();
    const std::wstring log = LogFile("again");
    const ProgramRun again = Msiexec(L"/i \"" + PackageFile() + L"\" /qn GEOTIFFPATH=C:\\dgm.tif", log);
    EXPECT_EQ(again.exitCode, 0u);
    EXPECT_NE(ReadLog(log).find(InLog(L"Tamsel: Tamsel " + win32::Wide(ProjectVersion()) +
                                      L" ist bereits installiert; es wurde nichts verändert.")),
              std::string::npos);
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");
}

TEST_F(Upgrade, RebuildOfTheSameVersionReplacesTheBuildBefore) {
    LayOutHost();
    const Snapshot before = MachineSnapshot();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const std::wstring first = InstalledTamselProducts().at(0);

    ASSERT_EQ(Msiexec(L"/i \"" + RebuiltPackageFile() + L"\" /qn", LogFile("rebuilt")).exitCode, 0u);
    const std::vector<std::wstring> products = InstalledTamselProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_NE(products[0], first);
    EXPECT_TRUE(FileExists(kAddinFolder + L"Tamsel.ocx"));
    EXPECT_TRUE(FileExists(kHostFolder + L"GeoDLL32.DLL"));
    EXPECT_FALSE(RegistrationSnapshot().empty());

    ASSERT_EQ(Msiexec(L"/x " + products[0] + L" /qn", LogFile("remove")).exitCode, 0u);
    Snapshot after = MachineSnapshot();
    after.erase(kAddinFolder + L"Tamsel.ini");
    EXPECT_EQ(Differences(before, after), "");
}

}  // namespace
}  // namespace tamsel::test
