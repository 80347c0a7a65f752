// The rules the package's actions decide by: the host's folders from its "Addin Path" value,
// the server path registration records, and product versions with all four fields.
#include "installer/actions/host_paths.h"
#include "installer/actions/product_version.h"

#include <gtest/gtest.h>

namespace tamsel::installer {
namespace {

TEST(InstallerRulesPaths, FolderAboveTheAddinFolder) {
    struct Case {
        const wchar_t* addinPath;
        const wchar_t* folder;
        const wchar_t* parent;
    };
    const Case cases[] = {
        {L"C:\\Programme\\Recorder 6\\Addins", L"C:\\Programme\\Recorder 6\\Addins\\", L"C:\\Programme\\Recorder 6\\"},
        // Trailing separators, forward slashes: the same folder.
        {L"C:\\Programme\\Recorder 6\\Addins\\\\", L"C:\\Programme\\Recorder 6\\Addins\\", L"C:\\Programme\\Recorder 6\\"},
        {L"C:/Programme/Recorder 6/Addins/", L"C:\\Programme\\Recorder 6\\Addins\\", L"C:\\Programme\\Recorder 6\\"},
        {L"D:\\Addins", L"D:\\Addins\\", L"D:\\"},
        // A drive's root and a share have no folder above them.
        {L"D:\\", L"D:\\", L""},
        {L"\\\\server\\recorder\\Addins", L"\\\\server\\recorder\\Addins\\", L"\\\\server\\recorder\\"},
        {L"\\\\server\\recorder", L"\\\\server\\recorder\\", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.addinPath)));
        EXPECT_TRUE(IsAbsoluteFolder(c.addinPath));
        EXPECT_EQ(AsFolder(c.addinPath), c.folder);
        EXPECT_EQ(ParentFolder(c.addinPath), c.parent);
    }
}

TEST(InstallerRulesPaths, ValuesThatNameNoFolder) {
    for (const wchar_t* path : {L"", L"Addins", L"Recorder 6\\Addins", L"\\Addins", L"C:", L"C:Addins",
                                L"\\\\server", L"\\\\server\\", L"C:\\Add|ins", L"C:\\Addins\\a:b", L"C:\\\"Addins\""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        EXPECT_FALSE(IsAbsoluteFolder(path));
    }
}

TEST(InstallerRulesPaths, RawRegistryValues) {
    // How Windows Installer's raw registry search hands over a value.
    EXPECT_EQ(RawRegistryString(L"C:\\Addins"), L"C:\\Addins");
    EXPECT_EQ(RawRegistryString(L"##Addins"), L"#Addins");
    EXPECT_EQ(RawRegistryString(L"#%C:\\Addins"), L"C:\\Addins");
    const auto expand = [](std::wstring_view text) { return L"expanded " + std::wstring(text); };
    EXPECT_EQ(RawRegistryString(L"#%%ProgramFiles%\\Addins", expand), L"expanded %ProgramFiles%\\Addins");
    EXPECT_EQ(RawRegistryString(L"#42"), std::nullopt);           // a number
    EXPECT_EQ(RawRegistryString(L"#x0a0b"), std::nullopt);        // binary data
    // A multi-string arrives as such and names no folder either.
    EXPECT_FALSE(IsAbsoluteFolder(RawRegistryString(L"[~]C:\\A[~]").value()));
}

TEST(InstallerRulesPaths, ServerPathAsRegistrationWritesIt) {
    EXPECT_TRUE(WantsShortServerPath(L"C:\\Programme\\Recorder 6\\Addins\\Tamsel.ocx"));
    EXPECT_FALSE(WantsShortServerPath(L"C:\\Recorder6\\Addins\\Tamsel.ocx"));
    EXPECT_EQ(FolderOf(L"C:\\Recorder6\\Addins\\Tamsel.ocx"), L"C:\\Recorder6\\Addins");
    EXPECT_TRUE(SamePath(L"C:\\Programme\\GeoDLL32.DLL", L"c:\\PROGRAMME\\geodll32.dll"));
    EXPECT_FALSE(SamePath(L"C:\\Programme\\GeoDLL32.DLL", L"C:\\Programme\\GeoDLL32.DL"));
}

TEST(InstallerRulesPaths, FoldersAnInstallationStartsFrom) {
    struct Case {
        const char* name;
        HostFolders named;  // ADDINFOLDER, HOSTFOLDER on the command line
        HostFolders saved;  // the installed Tamsel's
        HostFolders expected;
    };
    const HostFolders old{L"D:\\R6\\Addins\\", L"D:\\R6\\Programm\\"};
    const Case cases[] = {
        {"first installation", {}, {}, {}},
        {"first installation, named", {L"E:\\A", L"E:\\H"}, {}, {L"E:\\A", L"E:\\H"}},
        {"upgrade or repair keeps both", {}, old, old},
        {"a new add-in folder takes no old host folder", {L"E:\\A", L""}, old, {L"E:\\A", L""}},
        {"both named anew", {L"E:\\A", L"E:\\H"}, old, {L"E:\\A", L"E:\\H"}},
        {"only the host folder named anew", {L"", L"E:\\H"}, old, {old.addin, L"E:\\H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostFolders start = StartingFolders(c.named, c.saved);
        EXPECT_EQ(start.addin, c.expected.addin);
        EXPECT_EQ(start.host, c.expected.host);
    }
}

TEST(InstallerRulesVersions, AllFourFieldsCount) {
    const auto version = [](const wchar_t* text) { return ParseProductVersion(text).value(); };
    // Windows Installer would call these equal: they differ in the fourth field only.
    EXPECT_GT(version(L"2.0.1.8"), version(L"2.0.1.7"));
    EXPECT_LT(version(L"2.0.1.6"), version(L"2.0.1.7"));
    EXPECT_EQ(version(L"2.0.1.7"), version(L"2.0.1.7"));
    EXPECT_GT(version(L"2.0.10.0"), version(L"2.0.9.99"));
    EXPECT_GT(version(L"3.0"), version(L"2.255.65535.65535"));
    EXPECT_EQ(version(L"2.0"), version(L"2.0.0.0"));
    for (const wchar_t* text : {L"", L"2.", L".2", L"2..1", L"2.0.1.7.1", L"2.0.1.x", L"2.0.70000", L" 2.0"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_EQ(ParseProductVersion(text), std::nullopt);
    }
}

}  // namespace
}  // namespace tamsel::installer
