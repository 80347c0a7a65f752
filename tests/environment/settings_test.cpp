// The settings file, the host's registry values and the version string of a file, each read
// afresh from a home made for the test.
#include "environment/settings.h"
#include "tests/platform/pe_image_builder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using port::RegistryRoot;

// This registry key is where the Report Path cases place their value; other cases put it under a
// sibling key or another root.
const char* const kSettingsKey = "Software\\Dorset Software\\Recorder 6\\Settings";

TEST(AddinSettings, WithoutAFileEverySettingHasItsDefault) {
    ScopedHome home;
    // Without a settings file, each read returns the default passed as the third argument.
    EXPECT_EQ(env::ReadAddinSetting("GridSystem", "Preferred", "QQQ"), "QQQ");
    for (const char* key : {"AdminAreaShapePath0", "AdminAreaShapePath9"})
        EXPECT_EQ(env::ReadAddinSetting("AdminArea", key, ""), "");
    EXPECT_EQ(env::ReadAddinSetting("Elevation", "GeotiffPath", ""), "");
    EXPECT_EQ(env::ReadAddinSetting("Measurement", "MeasurementUnitKey", ""), "");
}

TEST(AddinSettings, ReadsTheFileBesideTheHostProgram) {
    ScopedHome home;
    // The file has CRLF line ends, spaces around '=', a quoted value and a key in other letter
    // case. The quotes are stripped, and sections and keys match in any case.
    home.WriteSettings("[GridSystem]\r\nPreferred = \"QYX\"\r\n"
                       "[Elevation]\r\nGeotiffPath=C:\\GIS\\Höhen.tif\r\n"
                       "[Measurement]\r\nmeasurementunitkey=NBNSYS0000000001\r\n");
    EXPECT_EQ(env::ReadAddinSetting("GridSystem", "Preferred", "QQQ"), "QYX");
    EXPECT_EQ(env::ReadAddinSetting("Elevation", "GeotiffPath", ""), "C:\\GIS\\Höhen.tif");
    EXPECT_EQ(env::ReadAddinSetting("MEASUREMENT", "MeasurementUnitKey", ""), "NBNSYS0000000001");
    // A key absent from an existing section gives the default.
    EXPECT_EQ(env::ReadAddinSetting("Measurement", "MeasurementQualifierKey", ""), "");

    // A change is seen at the next call; nothing is kept between calls.
    home.WriteSettings("[GridSystem]\r\nPreferred=QQQ\r\n");
    // The default QYX is passed here, so reading QQQ proves the rewritten file was read.
    EXPECT_EQ(env::ReadAddinSetting("GridSystem", "Preferred", "QYX"), "QQQ");
}

TEST(AddinSettings, OnlyTheHostProgramsFolderCounts) {
    ScopedHome home;
    // a settings file beside the add-in's own file, where "Addin Path" points, is not read
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                       "\"Addin Path\"=\"C:\\\\Addins\"\r\n");
    WriteFile(home.Drive('c') / "Addins" / "Tamsel.ini", "[GridSystem]\r\nPreferred=QYX\r\n");
    WriteFile(home.Drive('c') / "Addins" / "ADDINS" / "Tamsel.ini", "[GridSystem]\r\nPreferred=QYX\r\n");
    // Neither the Tamsel.ini in the folder Addin Path names nor the one in its ADDINS subfolder is
    // read, so the default QQQ comes back.
    EXPECT_EQ(env::ReadAddinSetting("GridSystem", "Preferred", "QQQ"), "QQQ");
}

TEST(AddinPath, ReadsTheHostsAddinFolder) {
    ScopedHome home;
    EXPECT_EQ(env::GetAddinPath(), "") << "no registry at all";

    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n\"Other\"=\"x\"\r\n");
    EXPECT_EQ(env::GetAddinPath(), "") << "key without the value";

    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                       "\"Addin Path\"=\"C:\\\\Program Files\\\\Recorder 6\\\\Addins\"\r\n");
    // The .reg text doubles each backslash inside the quoted value; the value read back has single
    // ones.
    EXPECT_EQ(env::GetAddinPath(), "C:\\Program Files\\Recorder 6\\Addins");

    // an expandable string is a string, too
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                       "\"Addin Path\"=hex(2):43,00,3a,00,5c,00,41,00,00,00\r\n");
    EXPECT_EQ(env::GetAddinPath(), "C:\\A");
}

TEST(AddinPath, AValueOfAnotherTypeIsAnError) {
    ScopedHome home;
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                       "\"Addin Path\"=dword:00000001\r\n");
    try {
        env::GetAddinPath();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // A DWORD is refused, not converted, with a fixed message that names the value.
        EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'Addin Path'");
    }
}

TEST(RegistryString, ReportPathAndItsDefault) {
    struct Case {
        const char* what;
        std::string registry;
        std::string expected;
    };
    // Only Report Path under the current-user Settings key counts. A missing registry, key or
    // value gives the default c:\, but an empty value is returned empty and is not replaced by the
    // default.
    const Case cases[] = {
        {"no registry", "", "c:\\"},
        {"no key", "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6]\r\n\"X\"=\"y\"\r\n", "c:\\"},
        {"key without the value", "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n", "c:\\"},
        {"the value", "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                      "\"Report Path\"=\"D:\\\\Berichte\\\\\"\r\n", "D:\\Berichte\\"},
        {"an empty value", "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                           "\"Report Path\"=\"\"\r\n", ""},
        {"under another root", "[HKEY_LOCAL_MACHINE\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                               "\"Report Path\"=\"D:\\\\Berichte\\\\\"\r\n", "c:\\"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh home, so no registry carries over from the previous case.
        ScopedHome home;
        home.WriteRegistry(c.registry);
        EXPECT_EQ(env::ReadRegistryString(RegistryRoot::CurrentUser, kSettingsKey, "Report Path"), c.expected)
            << c.what;
    }
}

TEST(RegistryString, AValueOfAnotherTypeIsAnErrorNamingIt) {
    ScopedHome home;
    // A DWORD, a binary and a multi-string value are each refused with the same message.
    for (const char* data : {"dword:00000000", "hex:43,00", "hex(7):41,00,00,00,00,00"}) {
        home.WriteRegistry(std::string("[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                                       "\"Report Path\"=") + data + "\r\n");
        try {
            env::ReadRegistryString(RegistryRoot::CurrentUser, kSettingsKey, "Report Path");
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the next value type.
            ADD_FAILURE() << data << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'Report Path'") << data;
        }
    }
}

TEST(FileVersionString, TheFourPartsJoinedByPoints) {
    ScopedHome home;
    PeImageOptions options;
    // A file version of 2.0.65535.0 is written into the built image; 65535 is the largest value of
    // a 16-bit part and must print unsigned.
    options.fileVersion = {2, 0, 65535, 0};
    WriteFile(home.Drive('c') / "Addins" / "Tamsel.ocx", PeImageBuilder::Build(options));
    EXPECT_EQ(env::GetFileVersionString("C:\\Addins\\Tamsel.ocx"), "2.0.65535.0");

    // our own Linux module
    EXPECT_EQ(env::GetFileVersionString(TAMSEL_VERSIONED_MODULE),
              std::to_string(TAMSEL_PROJECT_VERSION_MAJOR) + "." + std::to_string(TAMSEL_PROJECT_VERSION_MINOR) +
                  "." + std::to_string(TAMSEL_PROJECT_VERSION_PATCH) + "." +
                  std::to_string(TAMSEL_PROJECT_VERSION_TWEAK));
}

TEST(FileVersionString, EveryFailureGivesPlaceholders) {
    ScopedHome home;
    PeImageOptions noVersion;
    noVersion.withResources = false;
    WriteFile(home.Drive('c') / "plain.dll", PeImageBuilder::Build(noVersion));
    WriteFile(home.Drive('c') / "text.ocx", "not an executable");
    // An empty path, a missing file, a path without a drive, an image without resources, a
    // non-executable file and a folder all give x.x.x.x rather than an error.
    for (const char* path : {"", "C:\\missing\\Tamsel.ocx", "\\Tamsel.ocx", "C:\\plain.dll", "C:\\text.ocx", "C:\\"})
        EXPECT_EQ(env::GetFileVersionString(path), "x.x.x.x") << path;
}

TEST(FileVersionString, TheAddinDescriptionsLookupWithoutAddinPath) {
    ScopedHome home;
    // "Addin Path" missing: the description looks for "\Tamsel.ocx"
    EXPECT_EQ(env::GetFileVersionString(env::GetAddinPath() + "\\Tamsel.ocx"), "x.x.x.x");
}

}  // namespace
}  // namespace tamsel::test
