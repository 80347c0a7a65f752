// An installation the package refuses: no host, an "Addin Path" that names no folder or a
// missing one, a host folder that is not there. Silent, it ends with 1603, the reason in its log
// and the machine as it was; with the basic interface the user reads the reason in German.
#include "tests/installer/installer_machine.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

struct RefusalCase {
    const char* name;
    std::optional<std::wstring> addinPath;  // the host's "Addin Path" (none: not set)
    bool numericAddinPath;                  // "Addin Path" as a number instead
    std::wstring properties;                // an administrator's properties
    std::wstring message;
};

const RefusalCase kRefusals[] = {
    {"NoHost", std::nullopt, false, L"",
     L"Tamsel kann nicht installiert werden: Recorder 6 ist hier nicht eingerichtet (der Registrierungswert "
     L"„Addin Path“ unter HKLM\\SOFTWARE\\Dorset Software\\Recorder 6 fehlt). Nennen Sie sonst den Add-in-Ordner mit "
     L"ADDINFOLDER. Es wurde nichts verändert."},
    {"AddinFolderMissing", L"C:\\Programme\\Recorder 6\\Zusatzmodule", false, L"",
     L"Tamsel kann nicht installiert werden: der Add-in-Ordner von Recorder 6 „C:\\Programme\\Recorder "
     L"6\\Zusatzmodule\\“ ist nicht vorhanden. Prüfen Sie den Registrierungswert „Addin Path“ oder nennen Sie den "
     L"Ordner mit ADDINFOLDER. Es wurde nichts verändert."},
    {"AddinPathRelative", L"Addins", false, L"",
     L"Tamsel kann nicht installiert werden: „Addins“ ist kein gültiger Add-in-Ordner von Recorder 6 („Addin Path“ "
     L"oder ADDINFOLDER); erwartet ist ein vollständiger Pfad wie C:\\Program Files (x86)\\Recorder 6\\Addins. Es wurde nichts "
     L"verändert."},
    {"AddinPathNumber", std::nullopt, true, L"",
     L"Tamsel kann nicht installiert werden: „#1“ ist kein gültiger Add-in-Ordner von Recorder 6 („Addin Path“ oder "
     L"ADDINFOLDER); erwartet ist ein vollständiger Pfad wie C:\\Program Files (x86)\\Recorder 6\\Addins. Es wurde nichts "
     L"verändert."},
    {"AddinPathDriveRoot", L"C:\\", false, L"",
     L"Tamsel kann nicht installiert werden: „C:\\“ ist kein gültiger Add-in-Ordner von Recorder 6 („Addin Path“ "
     L"oder ADDINFOLDER); erwartet ist ein vollständiger Pfad wie C:\\Program Files (x86)\\Recorder 6\\Addins. Es wurde nichts "
     L"verändert."},
    {"HostFolderMissing", L"C:\\Programme\\Recorder 6\\Addins", false, L"HOSTFOLDER=\"C:\\Recorder fehlt\"",
     L"Tamsel kann nicht installiert werden: der Programmordner von Recorder 6 „C:\\Recorder fehlt\\“ ist nicht "
     L"vorhanden. Nennen Sie ihn mit HOSTFOLDER. Es wurde nichts verändert."},
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class HostRefusal : public InstallerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HostRefusal, ChangesNothingAndSaysWhy) {
    const RefusalCase& refusal = GetParam();
    LayOutHost(refusal.addinPath);
    if (refusal.numericAddinPath) {
        win32::UniqueKey key;
        const DWORD one = 1;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHostKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), L"Addin Path", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
                  ERROR_SUCCESS);
    }
    const Snapshot before = MachineSnapshot();

    const std::wstring log = LogFile("silent");
    const ProgramRun silent = Msiexec(L"/i \"" + PackageFile() + L"\" /qn " + refusal.properties, log);
    EXPECT_EQ(silent.exitCode, 1603u);
    EXPECT_NE(ReadLog(log).find(InLog(L"Tamsel: refused: " + refusal.message)), std::string::npos)
        << "no reason in the log";
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");

    // The basic interface shows the reason in a message box (and only that box).
    const ProgramRun shown = Msiexec(L"/i \"" + PackageFile() + L"\" /qb " + refusal.properties, LogFile("basic"));
    EXPECT_EQ(shown.exitCode, 1603u);
    EXPECT_EQ(shown.messageBoxes, std::vector<std::wstring>{refusal.message});
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Refusal, HostRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tamsel::test
