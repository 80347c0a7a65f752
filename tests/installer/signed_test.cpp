// The release signed by tools/sign (made by the test installer_signing with a throw-away
// certificate): the signed package installs, and the host loads the signed module and library.
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

// Adds nothing to InstallerTest; it exists so that this test gets its own suite name.
class Signed : public InstallerTest {};

TEST_F(Signed, PackageInstallsAndTheHostLoadsTheSignedFiles) {
    // The package name carries ProjectVersion(), so a package signed for another version fails the
    // existence check below instead of being installed.
    const std::string release = std::string(TAMSEL_BINARY_DIR) + "/tests/installer/signing/release/";
    const std::wstring package = FromUnix(release + "Tamsel-" + ProjectVersion() + ".msi");
    ASSERT_TRUE(FileExists(package)) << "made by the test installer_signing";
    LayOutHost();
    // The snapshot is taken after LayOutHost, so the host's own files are not counted as
    // differences at the end.
    const Snapshot before = MachineSnapshot();

    ASSERT_EQ(Msiexec(L"/i \"" + package + L"\" /qn", LogFile("install")).exitCode, 0u);
    // The installed files must match the release payload byte for byte, so the copies on disk are
    // the signed ones and not a rebuild.
    EXPECT_TRUE(ReadFileBytes(kAddinFolder + L"Tamsel.ocx") == ReadFileBytes(FromUnix(release + "payload/Tamsel.ocx")));
    EXPECT_TRUE(ReadFileBytes(kHostFolder + L"GeoDLL32.DLL") == ReadFileBytes(FromUnix(release + "payload/GeoDLL32.DLL")));
    const ProgramRun host = RunProgram(L"\"" + kHostProgram + L"\" describe");
    EXPECT_EQ(host.exitCode, 0u) << host.output;
    // The "\\r\\n" is a literal backslash-r-backslash-n in the expected text, not a line break, so
    // the host's output must carry these escaped characters.
    EXPECT_NE(host.output.find("description: Orvalde Tamsel\\r\\nVersion " + ProjectVersion()), std::string::npos)
        << host.output;
    EXPECT_NE(host.output.find("geodll: " + win32::Narrow(kHostFolder) + "GeoDLL32.DLL"), std::string::npos)
        << host.output;

    ASSERT_EQ(Msiexec(L"/x \"" + package + L"\" /qn", LogFile("remove")).exitCode, 0u);
    Snapshot after = MachineSnapshot();
    // Only the settings file may outlive removal; every other leftover or missing entry shows up
    // in the text from Differences.
    after.erase(kAddinFolder + L"Tamsel.ini");
    EXPECT_EQ(Differences(before, after), "");
}

}  // namespace
}  // namespace tamsel::test
