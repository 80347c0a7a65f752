// File versions through the system's version functions.
#include "platform/ports/version.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tamsel::test {
namespace {

using Version = std::array<std::uint16_t, 4>;

// Builds the path of a file in the system folder; GetSystemDirectoryW's returned length excludes
// the terminator, so only the folder's characters are narrowed.
std::string SystemFolderFile(const char* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return win32::Narrow(std::wstring_view(folder, length)) + "\\" + name;
}

TEST(Win32FileVersion, TheFileVersionNotTheProductVersion) {
    EXPECT_EQ(port::ReadFileVersion(BesideTestProgram("versioned_library.dll")), (Version{3, 1, 4, 15}));
}

TEST(Win32FileVersion, SystemLibrariesCarryOne) {
    const auto version = port::ReadFileVersion(SystemFolderFile("kernel32.dll"));
    // ASSERT stops the test before the dereference below when no version is found.
    ASSERT_TRUE(version.has_value());
    // Only the major part is checked, so any later system release also passes.
    EXPECT_GE((*version)[0], 5);
}

TEST(Win32FileVersion, NoVersionIsNoFailure) {
    TempFolder folder;
    WriteFileBytes(folder / "plain.txt", "no resource here");
    // Starts with the two-byte MZ signature but is otherwise zeros, so it is no usable image.
    WriteFileBytes(folder / "fake.dll", std::string("MZ") + std::string(200, '\0'));
    const std::string cases[] = {
        BesideTestProgram("console_child.exe"),  // a program without a version resource
        folder / "plain.txt",
        folder / "fake.dll",
        folder / "missing.dll",
        folder.path(),
        "",
    };
    // Each path must yield an empty optional, not a failure; the path names the failing case.
    for (const std::string& path : cases)
        EXPECT_FALSE(port::ReadFileVersion(path).has_value()) << path;
}

#ifdef TAMSEL_MODULE_FILE
// The module we ship, built beside the test program, carries the project's version.
TEST(Win32FileVersion, TheBuiltModuleCarriesTheProjectVersion) {
    EXPECT_EQ(port::ReadFileVersion(BesideTestProgram(TAMSEL_MODULE_FILE)),
              (Version{TAMSEL_PROJECT_VERSION_MAJOR, TAMSEL_PROJECT_VERSION_MINOR, TAMSEL_PROJECT_VERSION_PATCH,
                       TAMSEL_PROJECT_VERSION_TWEAK}));
}
#endif

}  // namespace
}  // namespace tamsel::test
