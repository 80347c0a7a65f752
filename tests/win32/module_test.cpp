// The module's own file, and short path names as the file system gives them.
#include "platform/ports/files.h"
#include "platform/ports/module.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

// Two names of one file: the same volume and the same file index.
bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    for (auto [path, info] : {std::pair{&a, &infoA}, std::pair{&b, &infoB}}) {
        const win32::UniqueHandle file(::CreateFileW(win32::Wide(*path).c_str(), 0,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file || !::GetFileInformationByHandle(file.get(), info))
            return false;
    }
    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

// The ports are linked into the test program, so the module holding them is the program.
TEST(Win32Module, ModulePathIsTheFileHoldingThisCode) {
    const std::string path = port::ModulePath();
    EXPECT_TRUE(port::FileExists(path)) << path;
    wchar_t program[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    EXPECT_EQ(path, win32::Narrow(std::wstring_view(program, length)));
}

TEST(Win32Module, ShortPathNamesTheSameFileWithoutBlanks) {
    TempFolder folder;
    ASSERT_TRUE(port::CreateDirectoryTree(folder / "Long Folder Name\\Add-ins for Recorder"));
    const std::string file = folder / "Long Folder Name\\Add-ins for Recorder\\Tamsel Control.ocx";
    WriteFileBytes(file, "module");
    const std::string cases[] = {file, folder / "Long Folder Name\\Add-ins for Recorder"};
    for (const std::string& path : cases) {
        const std::string shortPath = port::ShortPathName(path);
        EXPECT_TRUE(SameFile(shortPath, path)) << shortPath;
        // Wine makes up a short name where the file system keeps none
        EXPECT_EQ(shortPath.find(' '), std::string::npos) << shortPath;
    }
}

TEST(Win32Module, ShortPathOfAMissingFileIsThePathItself) {
    TempFolder folder;
    const std::string missing = folder / "No Such Module.ocx";
    EXPECT_EQ(port::ShortPathName(missing), missing);
    EXPECT_EQ(port::ShortPathName(""), "");
}

}  // namespace
}  // namespace tamsel::test
