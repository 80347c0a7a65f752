// The settings file ADDINS\Tamsel.ini beside the host program: an administrator's values
// (GRIDSYSTEM, GEOTIFFPATH, ADMINAREASHAPEPATH0) written into it at the first installation, in
// the ANSI code page the host reads it in; a user's file never replaced, changed or removed.
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <msi.h>

namespace tamsel::test {
namespace {

class Settings : public InstallerTest {};

bool Holds(const std::string& bytes, const std::string& line) { return bytes.find(line + "\r\n") != std::string::npos; }

// The state of the settings template's component (key path: the settings file) in the installed
// product: local where the product holds the file as its own.
INSTALLSTATE SettingsTemplateState() {
    return MsiGetComponentPathW(InstalledTamselProducts().at(0).c_str(), L"{09F2DE0D-0EAA-4F33-9ADA-DF711AB864D5}",
                                nullptr, nullptr);
}

TEST_F(Settings, AdministratorsValuesFillTheTemplateAtTheFirstInstallation) {
    LayOutHost();
    // Values as a roll-out gives them: a non-ASCII path, a share path with blanks.
    const ProgramRun install =
        Msiexec(L"/i \"" + PackageFile() +
                    L"\" /qn GRIDSYSTEM=QYX GEOTIFFPATH=\"C:\\GIS-Daten\\Höhenmodell.tif\" "
                    L"ADMINAREASHAPEPATH0=\"\\\\gis\\Daten\\Gemeinden Stand 2024.shp\"",
                LogFile("install"));
    ASSERT_EQ(install.exitCode, 0u);

    // Windows-1252 in the file, as the host's settings reader reads an INI file.
    const std::string bytes = ReadFileBytes(kSettingsFile);
    EXPECT_TRUE(Holds(bytes, "Preferred=QYX")) << bytes;
    EXPECT_TRUE(Holds(bytes, "GeotiffPath=C:\\GIS-Daten\\H\xF6henmodell.tif")) << bytes;
    EXPECT_TRUE(Holds(bytes, "AdminAreaShapePath0=\\\\gis\\Daten\\Gemeinden Stand 2024.shp")) << bytes;
    EXPECT_EQ(SettingsValue(L"GridSystem", L"Preferred"), L"QYX");
    EXPECT_EQ(SettingsValue(L"Elevation", L"GeotiffPath"), L"C:\\GIS-Daten\\Höhenmodell.tif");
    EXPECT_EQ(SettingsValue(L"AdminArea", L"AdminAreaShapePath0"), L"\\\\gis\\Daten\\Gemeinden Stand 2024.shp");
    // The template's comments are still there, every setting explained.
    for (const char* key : {"Preferred", "GeotiffPath", "AdminAreaShapePath0", "AdminAreaShapePath9",
                            "MeasurementUnitKey", "MeasurementQualifierKey"})
        EXPECT_NE(bytes.find(std::string(";") + key + "="), std::string::npos) << key;

    // The user changes a value; repair, removal and a new installation with other values keep it.
    std::string edited = bytes;
    const std::string old = "GeotiffPath=C:\\GIS-Daten\\H\xF6henmodell.tif";
    edited.replace(edited.find(old), old.size(), "GeotiffPath=D:\\Eigene Daten\\dgm1.tif");
    WriteFileBytes(kSettingsFile, edited);
    ASSERT_EQ(Repair(InstalledTamselProducts().at(0), LogFile("repair")), 0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), edited);
    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), edited);
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn GRIDSYSTEM=QQQ GEOTIFFPATH=C:\\anders.tif", LogFile("again"))
                  .exitCode,
              0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), edited);
}

// GRIDSYSTEM is a value of the first installation: a repair or a second run of the package that
// gives it leaves the settings file alone, where the template's default (QQQ) holds.
TEST_F(Settings, ARepairOrASecondRunWritesNoGridSystem) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    ASSERT_EQ(ReadFileBytes(kSettingsFile), SettingsTemplateBytes());

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn GRIDSYSTEM=QYX", LogFile("again")).exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), SettingsTemplateBytes()) << "second run";
    ASSERT_EQ(InstallDirectly(PackageFile(), L"REINSTALL=ALL REINSTALLMODE=pecms GRIDSYSTEM=QYX", LogFile("repair")), 0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), SettingsTemplateBytes()) << "repair";
    EXPECT_EQ(SettingsValue(L"GridSystem", L"Preferred"), L"");
}

// Quotation marks in a value reach the file as given: one inside a name, and a pair around a
// path, as administrators write paths, which the host's reader takes off again. (Wine's
// installer reads a value that ends in a doubled quotation mark to the end of the line, so that
// one comes last; Windows' takes either order.)
TEST_F(Settings, QuotationMarksReachTheFileAsGiven) {
    LayOutHost();
    ASSERT_EQ(InstallDirectly(PackageFile(),
                              L"GEOTIFFPATH=\"C:\\GIS \"\"alt\"\"\\Höhe.tif\" "
                              L"ADMINAREASHAPEPATH0=\"\"\"\\\\gis\\Daten\\Gemeinden Stand 2024.shp\"\"\"",
                              LogFile("install")),
              0u);
    const std::string bytes = ReadFileBytes(kSettingsFile);
    EXPECT_TRUE(Holds(bytes, "AdminAreaShapePath0=\"\\\\gis\\Daten\\Gemeinden Stand 2024.shp\"")) << bytes;
    EXPECT_TRUE(Holds(bytes, "GeotiffPath=C:\\GIS \"alt\"\\H\xF6he.tif")) << bytes;
    EXPECT_EQ(SettingsValue(L"AdminArea", L"AdminAreaShapePath0"), L"\\\\gis\\Daten\\Gemeinden Stand 2024.shp");
    EXPECT_EQ(SettingsValue(L"Elevation", L"GeotiffPath"), L"C:\\GIS \"alt\"\\Höhe.tif");
}

TEST_F(Settings, AUsersOwnFileKeepsItsValuesAndGainsOnlyWhatItLacks) {
    LayOutHost();
    const std::string own = "[Elevation]\r\nGeotiffPath=D:\\dgm.tif\r\n";
    WriteFileBytes(kSettingsFile, own);

    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn GEOTIFFPATH=C:\\Rollout\\dgm.tif", LogFile("install")).exitCode,
              0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), own) << "not the template, not the roll-out's value";
    // Not the package's own either (Windows leaves the component unknown, Wine absent).
    const INSTALLSTATE state = SettingsTemplateState();
    EXPECT_TRUE(state == INSTALLSTATE_UNKNOWN || state == INSTALLSTATE_ABSENT) << state;

    ASSERT_EQ(Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove")).exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), own);

    // A value the file does not hold yet is added, beside the user's own.
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn GRIDSYSTEM=QYX GEOTIFFPATH=C:\\Rollout\\dgm.tif",
                      LogFile("with-grid"))
                  .exitCode,
              0u);
    EXPECT_EQ(SettingsValue(L"Elevation", L"GeotiffPath"), L"D:\\dgm.tif");
    EXPECT_EQ(SettingsValue(L"GridSystem", L"Preferred"), L"QYX");
}

// An upgrade takes the administrator's values as a first installation does: a key the file lacks
// is added, a value the file holds (the user's) stays. A repair adds nothing.
TEST_F(Settings, AnUpgradeFillsWhatTheFileLacksAndKeepsTheUsersValues) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn GEOTIFFPATH=C:\\Erst\\dgm.tif", LogFile("install")).exitCode, 0u);
    std::string edited = ReadFileBytes(kSettingsFile);
    const std::string first = "GeotiffPath=C:\\Erst\\dgm.tif";
    ASSERT_NE(edited.find(first), std::string::npos) << edited;
    edited.replace(edited.find(first), first.size(), "GeotiffPath=D:\\Eigen\\dgm.tif");
    WriteFileBytes(kSettingsFile, edited);

    ASSERT_EQ(Msiexec(L"/i \"" + NewerPackageFile() + L"\" /qn GEOTIFFPATH=C:\\Neu\\dgm.tif GRIDSYSTEM=QYX",
                      LogFile("upgrade"))
                  .exitCode,
              0u);
    EXPECT_EQ(SettingsValue(L"Elevation", L"GeotiffPath"), L"D:\\Eigen\\dgm.tif");
    EXPECT_EQ(SettingsValue(L"GridSystem", L"Preferred"), L"QYX");
    const std::string upgraded = ReadFileBytes(kSettingsFile);

    ASSERT_EQ(Msiexec(L"/i \"" + NewerPackageFile() +
                          L"\" /qn REINSTALL=ALL REINSTALLMODE=emus ADMINAREASHAPEPATH0=C:\\Gebiete.shp GRIDSYSTEM=QQQ",
                      LogFile("repair"))
                  .exitCode,
              0u);
    EXPECT_EQ(ReadFileBytes(kSettingsFile), upgraded);
}

}  // namespace
}  // namespace tamsel::test
