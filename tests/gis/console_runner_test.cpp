// The console tool runner against real programs: how the command line is read, what the
// program sees, and what comes back.
#include "platform/ports/console.h"
#include "platform/posix/console_command_line.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tamsel {
namespace {
namespace fs = std::filesystem;
using port::RunConsoleCommand;

struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

TEST(CommandLine, SplitsAsTheWindowsRuntimeDoes) {
    const SplitCase cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"  tool\targ ", {"tool", "arg"}},
        {R"("C:\Program Files\x.exe" arg)", {R"(C:\Program Files\x.exe)", "arg"}},
        {R"(p "a b" c)", {"p", "a b", "c"}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p "")", {"p", ""}},
        {R"(p "say ""hi""")", {"p", R"(say "hi")"}},
        {R"(p a\\b C:\dir\)", {"p", R"(a\\b)", R"(C:\dir\)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        {R"(p "C:\dir\" x)", {"p", R"(C:\dir" x)"}},
        {R"(p x&y $HOME; `ls` |more)", {"p", "x&y", "$HOME;", "`ls`", "|more"}},
        {R"(p "unclosed b)", {"p", "unclosed b"}},
        {R"(pro\g "x")", {R"(pro\g)", "x"}},
        // Quotes anywhere in the program name switch quoting and are dropped.
        {R"(C:\Program" "Files\x.exe arg)", {R"(C:\Program Files\x.exe)", "arg"}},
        {R"("C:\a b"\x.exe arg)", {R"(C:\a b\x.exe)", "arg"}},
        {R"(p\"a b)", {R"(p\a b)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(posix::SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(CommandLine, InterpreterRemovesTheFirstAndTheLastQuote) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("gdalinfo "C:\a b\x.tif" 1 2")", R"(gdalinfo "C:\a b\x.tif" 1 2)"},
        {R"("ogrinfo -sql "SELECT a from b"")", R"(ogrinfo -sql "SELECT a from b")"},
        {"gdalinfo", "gdalinfo"},
        {R"(tool "x")", R"(tool "x")"},
        {R"("tool)", "tool"},
        {"", ""},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(posix::StripInterpreterQuotes(command), expected) << command;
}

class ConsoleRunner : public ::testing::Test {
protected:
    test::ScopedHome home;
};

TEST_F(ConsoleRunner, ReturnsNothingForAProgramThatPrintsNothing) {
    EXPECT_EQ(RunConsoleCommand("true", "C:\\"), "");
}

TEST_F(ConsoleRunner, ReturnsNothingWhenTheProgramCannotBeStarted) {
    EXPECT_EQ(RunConsoleCommand("no-such-tamsel-tool --help", "C:\\"), "");
    EXPECT_EQ(RunConsoleCommand("", "C:\\"), "");
    EXPECT_EQ(RunConsoleCommand("\"\"", "C:\\"), "");
    // a working folder that does not exist: the program is not started, as on Windows
    EXPECT_EQ(RunConsoleCommand("echo x", "Q:\\nowhere"), "");
}

TEST_F(ConsoleRunner, ReturnsLongOutputWholeAndInOrderWithWindowsLineEnds) {
    std::string expected;
    for (int i = 1; i <= 300; ++i)
        expected += std::to_string(i) + "\r\n";
    ASSERT_GT(expected.size(), 255u);
    EXPECT_EQ(RunConsoleCommand("seq 1 300", "C:\\"), expected);
    // line ends already written as CR LF stay as they are
    EXPECT_EQ(RunConsoleCommand(R"(printf "a\r\nb\nc")", "C:\\"), "a\r\nb\r\nc");
}

TEST_F(ConsoleRunner, InterleavesStandardErrorWhereItWasWritten) {
    EXPECT_EQ(RunConsoleCommand(R"(sh -c "echo out1; echo err1 >&2; echo out2; echo err2 >&2")", "C:\\"),
              "out1\r\nerr1\r\nout2\r\nerr2\r\n");
}

TEST_F(ConsoleRunner, ReadsMegabytesWithoutBlocking) {
    // far more than a pipe holds: the runner must read before it waits
    const std::string output = RunConsoleCommand("seq 1 400000", "C:\\");
    std::string expected;
    for (int i = 1; i <= 400000; ++i)
        expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected);
}

// The console's encoding here is UTF-8; bytes that are no UTF-8 are read as Windows-1252.
TEST_F(ConsoleRunner, DecodesTheOutputAsUtf8AndOtherBytesFromTheAnsiCodePage) {
    struct Case {
        const char* command;
        const char* expected;
    };
    const Case cases[] = {
        {R"(printf "H\303\266he \342\202\254")", "Höhe €"},  // UTF-8, as GDAL writes on Linux
        {R"(printf "H\366he \200")", "Höhe €"},                // Windows-1252: 0xF6 is ö, 0x80 the euro sign
        {R"(printf "\303\266 \366 \360\237\230\200 \355\240\200")", "ö ö 😀 í\u00A0\u20AC"},  // mixed; a surrogate is no UTF-8
        {R"(printf "\303")", "Ã"},                              // a sequence the output cuts off
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunConsoleCommand(c.command, "C:\\"), c.expected) << c.command;
}

// A character split between two chunks of 255 bytes is still read as one.
TEST_F(ConsoleRunner, ReadsACharacterSplitBetweenChunks) {
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "ö";
    EXPECT_EQ(RunConsoleCommand("\"printf \"" + expected + "\"\"", "C:\\"), expected);
    EXPECT_EQ(RunConsoleCommand("\"printf \"x" + expected + "\"\"", "C:\\"), "x" + expected);
}

TEST_F(ConsoleRunner, TakesEachChunkOnlyUpToAZeroByte) {
    EXPECT_EQ(RunConsoleCommand(R"(printf "ab\000cd")", "C:\\"), "ab");
}

TEST_F(ConsoleRunner, PassesArgumentsLiterallyWithoutAShell) {
    // nothing is expanded, substituted, redirected or chained
    const std::string output = RunConsoleCommand(
        R"("printf "[%s]\n" "a b" "x&y" "$HOME" "`id`" "a;b|c>d" "Höhe" "say ""hi""" 'single'")", "C:\\");
    EXPECT_EQ(output, "[a b]\r\n[x&y]\r\n[$HOME]\r\n[`id`]\r\n[a;b|c>d]\r\n[Höhe]\r\n"
                      "[say \"hi\"]\r\n['single']\r\n");
    EXPECT_FALSE(fs::exists(home.path() / "drive_c" / "d"));
}

TEST_F(ConsoleRunner, MapsHostDrivePathsAndTheWorkingFolder) {
    const fs::path driveC = fs::canonical(home.Drive('c'));
    EXPECT_EQ(RunConsoleCommand("pwd", "C:\\"), driveC.string() + "\r\n");
    EXPECT_EQ(RunConsoleCommand(R"("printf "%s\n" "C:\Daten\dem.tif" D:/x relative\y")", "C:\\"),
              (home.path() / "drive_c/Daten/dem.tif").string() + "\r\n" + (home.path() / "drive_d/x").string() +
                  "\r\nrelative\\y\r\n");
}

TEST_F(ConsoleRunner, FindsProgramsWithoutRegardToCase) {
    EXPECT_EQ(RunConsoleCommand("SEQ 1 2", "C:\\"), "1\r\n2\r\n");

    test::TempDir tools;
    fs::create_symlink("/usr/bin/printf", tools.path() / "MyTool");
    test::WriteFile(tools.path() / "notexec", "#!/bin/sh\necho no\n");
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", (tools.str() + ":" + oldPath).c_str(), 1);
    EXPECT_EQ(RunConsoleCommand("mytool x", "C:\\"), "x");
    EXPECT_EQ(RunConsoleCommand("MYTOOL y", "C:\\"), "y");
    EXPECT_EQ(RunConsoleCommand("notexec", "C:\\"), "") << "a file without execute permission is no program";
    ::setenv("PATH", "", 1);
    EXPECT_EQ(RunConsoleCommand("seq 1 2", "C:\\"), "") << "an empty search path finds nothing";
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ConsoleRunner, GivesTheProgramNoInputAndNoOtherDescriptors) {
    // cat would wait for the host's input; with no input it ends at once
    EXPECT_EQ(RunConsoleCommand("cat", "C:\\"), "");

    const int inheritable = ::open("/dev/null", O_RDONLY);  // no close-on-exec, deliberately
    ASSERT_GE(inheritable, 0);
    const int high = ::dup2(inheritable, 57);
    ::close(inheritable);
    ASSERT_EQ(high, 57);
    const std::string listing = RunConsoleCommand("ls /proc/self/fd", "C:\\");
    ::close(high);
    EXPECT_NE(listing.find("0\r\n1\r\n2\r\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("57"), std::string::npos) << listing;
}

}  // namespace
}  // namespace tamsel
