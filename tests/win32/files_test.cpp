// Files and folders on the system's file system.
#include "platform/ports/files.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {

TEST(Win32Files, ExistsTellsFilesFromFolders) {
    TempFolder folder;
    // Each query is asked of a file, a folder, a missing name and the empty string, and each must
    // hold only for its own kind.
    WriteFileBytes(folder / "file.txt", "x");
    EXPECT_TRUE(port::FileExists(folder / "file.txt"));
    EXPECT_FALSE(port::DirectoryExists(folder / "file.txt"));
    EXPECT_TRUE(port::DirectoryExists(folder.path()));
    // A trailing backslash must not keep a folder from being found.
    EXPECT_TRUE(port::DirectoryExists(folder.path() + "\\"));
    EXPECT_FALSE(port::FileExists(folder.path()));
    EXPECT_FALSE(port::FileExists(folder / "missing.txt"));
    EXPECT_FALSE(port::DirectoryExists(folder / "missing"));
    EXPECT_FALSE(port::FileExists(""));
    EXPECT_FALSE(port::DirectoryExists(""));
}

TEST(Win32Files, CreateDirectoryTreeMakesEveryMissingParent) {
    TempFolder folder;
    // The second path repeats the first, so a folder that already exists must still count as
    // success.
    const std::string cases[] = {
        folder / "Output\\AufnahmeProtokolle",
        folder / "Output\\AufnahmeProtokolle",          // exists already
        folder / "a\\b\\c\\",                           // trailing separator
        folder / "forward/slashes/too",
        folder / "Berichte für Jörg\\Süd",              // beyond ASCII
    };
    for (const std::string& path : cases) {
        EXPECT_TRUE(port::CreateDirectoryTree(path)) << path;
        EXPECT_TRUE(port::DirectoryExists(path)) << path;
    }
}

TEST(Win32Files, CreateDirectoryTreeFailsWhereAFileIsInTheWay) {
    TempFolder folder;
    WriteFileBytes(folder / "file", "x");
    EXPECT_FALSE(port::CreateDirectoryTree(folder / "file"));
    EXPECT_FALSE(port::CreateDirectoryTree(folder / "file\\below"));
    EXPECT_FALSE(port::CreateDirectoryTree(""));
    // The drive Q: is assumed to be absent, so even the first level cannot be made.
    EXPECT_FALSE(port::CreateDirectoryTree("Q:\\no such drive\\x"));
}

TEST(Win32Files, ReplaceFileContentsWritesNewAndReplacesOldFiles) {
    TempFolder folder;
    const std::string path = folder / "Aufnahme 1.html";
    // 3 MiB of i * 7 % 256 repeats every byte value, zero included, so any text-mode translation
    // or cut at a zero byte would change the read-back.
    std::string large(3 << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 256);
    // The order matters: a long content followed by a shorter one shows the file is truncated, and
    // the last string is built with an explicit length of 11 so its inner zero is kept.
    const std::string contents[] = {"first version, long enough to be cut by a shorter one", "short", large, "",
                                    std::string("zero\0inside", 11)};
    for (const std::string& bytes : contents) {
        port::ReplaceFileContents(path, bytes);
        EXPECT_EQ(ReadFileBytes(path), bytes);
        // no temporary file stays behind
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Aufnahme 1.html"});
    }
}

TEST(Win32Files, AReadOnlyTargetFailsAndKeepsItsContents) {
    TempFolder folder;
    const std::string path = folder / "protokol.css";
    WriteFileBytes(path, "old");
    // ASSERT rather than EXPECT: without the read-only attribute the test would not test a
    // refusal.
    ASSERT_TRUE(::SetFileAttributesW(win32::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(port::ReplaceFileContents(path, "new"), std::runtime_error);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"protokol.css"});
    ::SetFileAttributesW(win32::Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32Files, AMissingFolderFails) {
    TempFolder folder;
    EXPECT_THROW(port::ReplaceFileContents(folder / "missing\\x.html", "x"), std::runtime_error);
    // A failed write must not create the missing folder as a side effect.
    EXPECT_FALSE(port::DirectoryExists(folder / "missing"));
}

TEST(Win32Files, HostProgramFolderIsTheRunningProgramsFolder) {
    const std::string folder = port::HostProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The folder ends in a backslash, so a file name can be appended directly, as at the check for
    // console_child.exe.
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(folder, TestProgramFolder());
    EXPECT_TRUE(port::FileExists(folder + "console_child.exe"));
}

}  // namespace
}  // namespace tamsel::test
