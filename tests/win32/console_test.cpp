// The tool runner through the real command interpreter: its built-in commands, and a console
// program of our own that writes to both streams, writes megabytes and ends with a given code.
#include "platform/ports/console.h"
#include "platform/ports/files.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tamsel::test {
namespace {

using port::RunConsoleCommand;

// The child program's path in double quotes, as callers quote paths.
std::string Child() { return "\"" + BesideTestProgram("console_child.exe") + "\""; }

// A command line whose quoted parts survive "cmd.exe /C": the whole in one more pair.
std::string Quoted(const std::string& command) { return "\"" + command + "\""; }

struct BuiltInCase {
    const char* command;
    std::string expected;
};

TEST(Win32ConsoleRunner, InterpreterBuiltIns) {
    const BuiltInCase cases[] = {
        {"echo hello", "hello\r\n"},
        {"echo one& echo two", "one\r\ntwo\r\n"},
        {"exit /b 3", ""},
        {"rem nothing to say", ""},
        {"", ""},
    };
    for (const BuiltInCase& c : cases)
        EXPECT_EQ(RunConsoleCommand(c.command, "C:\\"), c.expected) << c.command;
    EXPECT_NE(RunConsoleCommand("ver", "C:\\").find("Windows"), std::string::npos);
}

TEST(Win32ConsoleRunner, RunsInTheGivenFolder) {
    TempFolder folder;
    EXPECT_EQ(RunConsoleCommand("cd", folder.path()), folder.path() + "\r\n");
    EXPECT_EQ(RunConsoleCommand("cd", "C:\\"), "C:\\\r\n");
}

TEST(Win32ConsoleRunner, BothStreamsInTheOrderWritten) {
    std::string expected;
    for (int i = 1; i <= 200; ++i)
        expected += "out " + std::to_string(i) + "\r\nerr " + std::to_string(i) + "\r\n";
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " interleave:200"), "C:\\"), expected);
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " err:first out:second"), "C:\\"), "first\r\nsecond\r\n");
}

// Far more than the pipe holds: everything is read before the runner waits.
TEST(Win32ConsoleRunner, MegabytesOfOutputArriveWholeAndInOrder) {
    const unsigned long lines = 80000;  // 64 bytes each, about 5 MB
    const std::string output = RunConsoleCommand(Quoted(Child() + " bulk:" + std::to_string(lines)), "C:\\");
    ASSERT_EQ(output.size(), lines * 64);
    for (unsigned long k = 1; k <= lines; k += 997) {
        char number[16];
        std::snprintf(number, sizeof number, "%010lu", k);
        ASSERT_EQ(output.substr((k - 1) * 64, 10), number) << k;
        ASSERT_EQ(output.substr(k * 64 - 2, 2), "\r\n") << k;
    }
}

TEST(Win32ConsoleRunner, TheExitCodeIsNotLookedAt) {
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " out:before exit:7 out:never"), "C:\\"), "before\r\n");
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " exit:1"), "C:\\"), "");
}

TEST(Win32ConsoleRunner, AProgramThatPrintsNothingGivesNothing) {
    EXPECT_EQ(RunConsoleCommand(Quoted(Child()), "C:\\"), "");
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " sleep:300"), "C:\\"), "");
}

// Bytes that are no UTF-8 are read in the ANSI code page, as the command interpreter means them.
TEST(Win32ConsoleRunner, OutputIsDecodedFromTheAnsiCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not Windows-1252";
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " ansi"), "C:\\"), "ÄÖÜß €");
}

// The GDAL tools print UTF-8 on Windows too: it is taken as such, also where a character is cut
// by the end of a chunk, and bytes beside it that are no UTF-8 still come from the code page.
TEST(Win32ConsoleRunner, Utf8OutputIsReadWholeAcrossChunks) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not Windows-1252";
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " utf8"), "C:\\"),
              std::string(254, 'x') + "ünster\r\nNeumünster €\r\nMünster\r\n");
}

// Each chunk is taken up to its first zero byte.
TEST(Win32ConsoleRunner, AZeroByteEndsItsChunk) {
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " zero"), "C:\\"), "ab");
}

// A program the command starts inherits the output; the runner reads until it is gone too.
TEST(Win32ConsoleRunner, ReadsUntilEveryWriterHasEnded) {
    EXPECT_EQ(RunConsoleCommand(Quoted(Child() + " late out:early"), "C:\\"), "early\r\nlate\r\n");
}

// What the tool probes meet when the tools are not installed: the interpreter's complaint,
// which is no usage text.
TEST(Win32ConsoleRunner, AMissingProgramGivesTheInterpretersComplaint) {
    const std::string output = RunConsoleCommand("NoSuchTamselTool --help", "C:\\");
    EXPECT_FALSE(output.empty());
    EXPECT_FALSE(output.starts_with("Usage:")) << output;
    EXPECT_EQ(RunConsoleCommand(Quoted("\"C:\\no such folder\\gdalinfo.exe\" x"), "C:\\").starts_with("Usage:"), false);
}

TEST(Win32ConsoleRunner, PathsWithBlanksInQuotesReachTheProgram) {
    TempFolder folder;
    ASSERT_TRUE(port::CreateDirectoryTree(folder / "GDAL Programme"));
    const std::string copy = folder / "GDAL Programme\\gdal child.exe";
    ASSERT_TRUE(::CopyFileW(win32::Wide(BesideTestProgram("console_child.exe")).c_str(), win32::Wide(copy).c_str(),
                            FALSE));
    EXPECT_EQ(RunConsoleCommand("\"\"" + copy + "\" \"out:C:\\GIS\\dgm 25.tif\"\"", "C:\\"), "C:\\GIS\\dgm 25.tif\r\n");
}

TEST(Win32ConsoleRunner, AFolderThatDoesNotExistStartsNothing) {
    EXPECT_EQ(RunConsoleCommand("echo x", "Q:\\nowhere"), "");
}

}  // namespace
}  // namespace tamsel::test
