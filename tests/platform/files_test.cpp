// Replacing a file's contents on POSIX: as Windows would (a read-only file is refused), for
// any name the file system takes, and without leaving the temporary files of a killed run.
#include "platform/ports/files.h"
#include "platform/posix/replace_file.h"
#include "platform/posix/unique_fd.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;

mode_t Mode(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The names in folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, WritesNewFilesAndKeepsThePermissionsOfOldOnes) {
    ScopedHome home;
    fs::create_directories(home.Drive('c') / "Daten");
    port::ReplaceFileContents("C:\\Daten\\neu.html", "eins");
    EXPECT_EQ(ReadFile(home.Drive('c') / "Daten" / "neu.html"), "eins");
    EXPECT_EQ(Mode(home.Drive('c') / "Daten" / "neu.html"), 0644u);

    const fs::path own = home.Drive('c') / "Daten" / "eigen.html";
    WriteFile(own, "alt");
    ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
    port::ReplaceFileContents("C:\\Daten\\eigen.html", "neu");
    EXPECT_EQ(ReadFile(own), "neu");
    EXPECT_EQ(Mode(own), 0600u);
    EXPECT_EQ(Names(home.Drive('c') / "Daten"), (std::vector<std::string>{"eigen.html", "neu.html"}));
}

TEST(ReplaceFile, RefusesAReadOnlyFileAndLeavesIt) {
    ScopedHome home;
    const fs::path page = home.Drive('c') / "seite.html";
    WriteFile(page, "alt");
    ASSERT_EQ(::chmod(page.c_str(), 0444), 0);
    try {
        port::ReplaceFileContents("C:\\seite.html", "neu");
        FAIL() << "a read-only file was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Datei C:\\seite.html kann nicht geschrieben werden: die Datei ist schreibgeschützt");
    }
    EXPECT_EQ(ReadFile(page), "alt");
    EXPECT_EQ(Mode(page), 0444u);
    EXPECT_EQ(Names(home.Drive('c')), std::vector<std::string>{"seite.html"});
}

// Names up to the file system's limit of 255 bytes, in ASCII and in two-byte characters.
TEST(ReplaceFile, TakesFinalNamesUpToTheFileSystemsLimit) {
    ScopedHome home;
    fs::create_directories(home.Drive('c'));
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "ö";
    for (const std::string& name :
         {std::string(249, 'a'), std::string(250, 'b') + ".html", umlauts + ".html"}) {
        ASSERT_LE(name.size(), 255u);
        port::ReplaceFileContents("C:\\" + name, "inhalt");
        EXPECT_EQ(ReadFile(home.Drive('c') / name), "inhalt") << name.size();
    }
    EXPECT_EQ(Names(home.Drive('c')).size(), 3u);
}

// A run killed mid-write leaves its temporary file; the next write of the same file removes
// it, but not the file of a writer still at work (it holds its lock) nor those of other files.
TEST(ReplaceFile, RemovesTheLeftoversOfAKilledRunOfTheSameFile) {
    ScopedHome home;
    const fs::path folder = home.Drive('c');
    fs::create_directories(folder);
    const std::string own = posix::TemporaryNamePrefix("bericht.html");
    const std::string other = posix::TemporaryNamePrefix("anderer.html");
    ASSERT_NE(own, other);
    WriteFile(folder / (own + "a1b2c3"), "halb");
    WriteFile(folder / (own + "d4e5f6"), "halb");
    WriteFile(folder / (own + "busy00"), "in Arbeit");
    WriteFile(folder / (other + "a1b2c3"), "halb");
    posix::UniqueFd busy(::open((folder / (own + "busy00")).c_str(), O_RDONLY));
    ASSERT_EQ(::flock(busy.get(), LOCK_EX), 0);

    port::ReplaceFileContents("C:\\bericht.html", "ganz");
    EXPECT_EQ(ReadFile(folder / "bericht.html"), "ganz");
    std::vector<std::string> expected{own + "busy00", other + "a1b2c3", "bericht.html"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder), expected);
}

TEST(ReplaceFile, AFailedWriteLeavesNoTemporaryFile) {
    ScopedHome home;
    fs::create_directories(home.Drive('c') / "Ordner.html");  // a folder where the page should go
    EXPECT_THROW(port::ReplaceFileContents("C:\\Ordner.html", "x"), std::runtime_error);
    EXPECT_THROW(port::ReplaceFileContents("C:\\fehlt\\x.html", "x"), std::runtime_error);
    EXPECT_EQ(Names(home.Drive('c')), std::vector<std::string>{"Ordner.html"});
}

}  // namespace
}  // namespace tamsel::test
