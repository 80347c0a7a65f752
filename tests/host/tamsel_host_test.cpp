// tamsel-host from the outside: its steps and output as a script or a person sees them.
#include "tests/host/host_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;

// Returns the first output line that begins with start (rfind at position 0 is a prefix test),
// without its newline, or an empty string when no line begins so; tests compare with "" to show
// that a line was never printed.
std::string Line(const std::string& output, const std::string& start) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            return line;
    return "";
}

// Each test gets a fresh temporary home holding an ADDINS/Tamsel.ini; Host puts --home in front of
// the steps so every run uses that home and not a default one.
class TamselHost : public ::testing::Test {
protected:
    TamselHost() {
        // The settings use CRLF line ends and name a raster path and an area shapefile path, which
        // the enabled states in the tests below depend on.
        test::WriteFile(home.path() / "ADDINS" / "Tamsel.ini",
                        "[Elevation]\r\nGeotiffPath=C:\\dem.tif\r\n[AdminArea]\r\nAdminAreaShapePath0=C:\\a.shp\r\n");
    }
    HostRun Host(std::vector<std::string> steps) {
        steps.insert(steps.begin(), {"--home", home.str()});
        return RunHost(steps);
    }
    TempDir home;
};

TEST_F(TamselHost, StateFollowsTheSelectionTable) {
    struct Case {
        std::vector<std::string> steps;
        std::string grid, report, altitude, areas;
    };
    // Each row gives the steps and the expected enabled field of four buttons; the lowercase
    // "sample" row expects the same states as no selection, and a second select of
    // TAXON_OCCURRENCE replaces the SAMPLE selection, so all four end disabled.
    const Case cases[] = {
        {{"state"}, "enabled=0", "enabled=0", "enabled=0", "enabled=1"},
        {{"select", "SAMPLE", "K", "state"}, "enabled=1", "enabled=1", "enabled=1", "enabled=1"},
        {{"select", "sample", "K", "state"}, "enabled=0", "enabled=0", "enabled=0", "enabled=1"},
        {{"select", "SURVEY", "K", "state"}, "enabled=1", "enabled=0", "enabled=0", "enabled=0"},
        {{"select", "SAMPLE", "K", "select", "TAXON_OCCURRENCE", "K", "state"},
         "enabled=0", "enabled=0", "enabled=0", "enabled=0"},
    };
    for (const Case& c : cases) {
        const HostRun run = Host(c.steps);
        ASSERT_EQ(run.status, 0) << run.output;
        // Each button name is 12 characters and is followed by a space, so the enabled field
        // starts at 13 and "enabled=0" is 9 characters long.
        EXPECT_EQ(Line(run.output, "SpeedButton4 ").substr(13, 9), c.grid) << run.output;
        EXPECT_EQ(Line(run.output, "SpeedButton1 ").substr(13, 9), c.report) << run.output;
        EXPECT_EQ(Line(run.output, "SpeedButton6 ").substr(13, 9), c.altitude) << run.output;
        EXPECT_EQ(Line(run.output, "SpeedButton7 ").substr(13, 9), c.areas) << run.output;
    }
}

TEST_F(TamselHost, StatePrintsEveryComponentInTableOrder) {
    const HostRun run = Host({"state"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The whole output is compared, so the component order, every field, the glyph of SpeedButton4
    // and the final newline all count.
    EXPECT_EQ(run.output,
              "SpeedButton1 enabled=0 visible=1 down=0 flat=0 glyph=design\n"
              "ToolBar1 enabled=1 visible=0 down=0 flat=0 glyph=design\n"
              "Image1 enabled=1 visible=1 down=0 flat=0 glyph=design\n"
              "SpeedButton2 enabled=1 visible=1 down=0 flat=0 glyph=design\n"
              "SpeedButton3 enabled=1 visible=1 down=0 flat=0 glyph=design\n"
              "ToolButton1 enabled=1 visible=1 down=0 flat=0 glyph=design\n"
              "SpeedButton4 enabled=0 visible=1 down=0 flat=0 glyph=image2\n"
              "ImageList2 enabled=1 visible=0 down=0 flat=0 glyph=design\n"
              "SpeedButton5 enabled=1 visible=1 down=0 flat=0 glyph=design\n"
              "SpeedButton6 enabled=0 visible=1 down=0 flat=0 glyph=design\n"
              "SpeedButton7 enabled=1 visible=1 down=0 flat=0 glyph=design\n");
}

TEST_F(TamselHost, DescribeShowsTheModulesOwnVersion) {
    // A regedit-style export in the home points the Addin Path at the build's bin folder; the
    // macro joins the string literals at compile time.
    test::WriteFile(home.path() / "registry.reg",
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                    "\"Addin Path\"=\"" TAMSEL_BINARY_DIR "/bin\"\r\n");
    const HostRun run = Host({"describe"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Line(run.output, "name:"), "name: Tamsel");
    // The \r\n here is printed as four literal characters, so the description stays on one output
    // line.
    EXPECT_EQ(Line(run.output, "description:"), "description: Orvalde Tamsel\\r\\nVersion 2.0.1.7");
    EXPECT_EQ(Line(run.output, "image:"), "image: Quirlet.bmp");
    EXPECT_EQ(Line(run.output, "form:"), "form: TfrmObservations");
    EXPECT_EQ(Line(run.output, "placed"),
              "placed {C4927AB9-49E3-4445-84E9-28F8C5539ECD} on pnlButtons at 342,5 size 200x150");
}

TEST_F(TamselHost, MessageBoxesArePrintedAsLines) {
    const HostRun run = Host({"click", "Image1", "click", "SpeedButton5", "state"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The text of a message box comes out as a line starting with "message:" and no dialog is
    // shown.
    EXPECT_EQ(Line(run.output, "message:"), "message: Info gedrückt");
    EXPECT_EQ(Line(run.output, "ToolBar1 "), "ToolBar1 enabled=1 visible=0 down=0 flat=0 glyph=design");
}

TEST_F(TamselHost, BadCommandLinesFailBeforeAnythingRuns) {
    // One command line misses select's key, one has an unknown command, one has an unknown answer
    // value and one clicks nothing; two of them contain state, so the missing state line shows
    // that the whole line is checked before any step runs.
    for (const std::vector<std::string>& steps :
         {std::vector<std::string>{"select", "SAMPLE"}, {"frobnicate"}, {"--answer", "maybe", "state"},
          {"state", "click"}}) {
        const HostRun run = Host(steps);
        EXPECT_NE(run.status, 0) << steps[0];
        EXPECT_EQ(Line(run.output, "SpeedButton1 "), "") << run.output;
    }
}

// The process's working folder for a scope.
class ScopedCurrentPath {
public:
    // Records the working folder and then changes it; the destructor goes back, and because
    // copying is deleted the old folder is restored exactly once.
    explicit ScopedCurrentPath(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentPath() { fs::current_path(before_); }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    fs::path before_;
};

// An empty home is a usage error: it ran on the default home before.
TEST(TamselHostHome, AnEmptyHomeIsAUsageError) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--home", "", "state"}, {"--home=", "state"}, {"--home", "", "demo"}}) {
        const HostRun run = RunHost(arguments);
        EXPECT_NE(run.status, 0) << run.output;
        // The error message has to name the option, and the missing "made " shows that no home was
        // set up.
        EXPECT_NE(run.output.find("--home"), std::string::npos) << run.output;
        EXPECT_EQ(Line(run.output, "SpeedButton1 "), "") << run.output;
        EXPECT_EQ(run.output.find("made "), std::string::npos) << run.output;
    }
}

// A relative "Report Path" is relative to the host's current folder, the host program's folder:
// whatever the process's working folder, the pages land in the home and never beside or above it.
TEST(TamselHostHome, ARelativeReportPathStaysInTheHome) {
    TempDir home;
    // demo fills the empty home, including a registry.reg whose Report Path is C:\Daten\.
    ASSERT_EQ(RunHost({"--home", home.str(), "demo"}).status, 0);
    const fs::path registry = home.path() / "registry.reg";
    const std::string original = ReadFile(registry);
    // The value as it stands in the file, with each backslash doubled by the regedit escaping.
    const std::string reportValue = "\"Report Path\"=\"C:\\\\Daten\\\\\"";
    ASSERT_NE(original.find(reportValue), std::string::npos) << original;
    struct Case {
        const char* value;  // as registry.reg writes it
        fs::path folder;    // the report folder below the home
    };
    const Case cases[] = {
        {"", "Output/AufnahmeProtokolle"},
        {"Daten\\\\", "Daten/Output/AufnahmeProtokolle"},
        {"..\\\\..\\\\", "Output/AufnahmeProtokolle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string edited = original;
        // Only the first occurrence is replaced; the ASSERT above made sure there is one.
        edited.replace(edited.find(reportValue), reportValue.size(), "\"Report Path\"=\"" + std::string(c.value) + "\"");
        WriteFile(registry, edited);
        TempDir outside;
        fs::create_directories(outside.path() / "a" / "b");
        const ScopedCurrentPath cwd(outside.path() / "a" / "b");
        // the first click makes the folder, the second writes the page
        const HostRun run = RunHost({"--home", home.str(), "select", "SAMPLE", "TAMSEL0000000001", "click", "Image1",
                                     "click", "SpeedButton2", "click", "SpeedButton1", "click", "SpeedButton1"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
        EXPECT_TRUE(fs::exists(home.path() / c.folder / "protokol.css")) << run.output;
        for (const fs::path& place : {outside.path(), outside.path() / "a", outside.path() / "a" / "b"})
            EXPECT_FALSE(fs::exists(place / "Output")) << place;
        // The report folder is removed so that the next case cannot pass on a protokol.css left by
        // this one.
        fs::remove_all(home.path() / c.folder);
    }
}

// Paths that are used as they stand: an absolute POSIX "Report Path", and a report folder in the
// home that is a link to a shared folder elsewhere (followed, as Windows follows links and
// junctions).
TEST(TamselHostHome, PosixPathsAndLinkedFoldersAreUsedAsTheyStand) {
    TempDir home;
    ASSERT_EQ(RunHost({"--home", home.str(), "demo"}).status, 0);
    const fs::path registry = home.path() / "registry.reg";
    const std::string original = ReadFile(registry);
    const std::string reportValue = "\"Report Path\"=\"C:\\\\Daten\\\\\"";
    ASSERT_NE(original.find(reportValue), std::string::npos);
    // The same steps as in the relative-path test: select a sample, open the variant bar, then
    // click SpeedButton1 twice so the folder is made and the page is written.
    const std::vector<std::string> report = {"--home", home.str(), "select", "SAMPLE", "TAMSEL0000000001",
                                             "click", "Image1", "click", "SpeedButton2",
                                             "click", "SpeedButton1", "click", "SpeedButton1"};

    TempDir elsewhere;
    std::string edited = original;
    // An absolute POSIX folder with a trailing slash takes the place of the Windows path.
    edited.replace(edited.find(reportValue), reportValue.size(), "\"Report Path\"=\"" + elsewhere.str() + "/\"");
    WriteFile(registry, edited);
    HostRun run = RunHost(report);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(elsewhere.path() / "Output" / "AufnahmeProtokolle" / "protokol.css")) << run.output;

    WriteFile(registry, original);
    TempDir shared;
    const fs::path reports = home.path() / "drive_c" / "Daten" / "Output" / "AufnahmeProtokolle";
    fs::remove_all(reports);
    fs::create_directory_symlink(shared.path(), reports);
    run = RunHost(report);
    EXPECT_EQ(run.status, 0) << run.output;
    // After the run the report folder must still be a link and not a real folder made in its
    // place, and the page must have been written through the link.
    EXPECT_TRUE(fs::is_symlink(reports));
    EXPECT_TRUE(fs::exists(shared.path() / "protokol.css")) << run.output;
}

TEST_F(TamselHost, SnapshotDrawsTheWholeForm) {
    const fs::path png = home.path() / "toolbar.png";
    const HostRun run = Host({"click", "Image1", "snapshot", png.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bytes = test::ReadFile(png);
    // At least 24 bytes must be there so that the width and height at 16..23 can be read; byte 0
    // of a PNG signature precedes the letters PNG at 1..3.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Reads a big-endian 32-bit number; in a PNG the 8-byte signature, the chunk length and the
    // IHDR type put the width at 16 and the height at 20.
    auto big = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // The expected size is 606 by 243 pixels.
    EXPECT_EQ(big(16), 202 * 3);  // width of the form, drawn three times as large
    EXPECT_EQ(big(20), 81 * 3);
}

// The README's picture of the toolbar is the snapshot of a fresh control with the variant bar
// open; the Windows suite holds the control's own window against the same picture.
TEST_F(TamselHost, ReadmePictureIsTheSnapshotWithTheVariantBarOpen) {
    const fs::path png = home.path() / "toolbar.png";
    const HostRun run = Host({"click", "Image1", "snapshot", png.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // The check is byte for byte against the committed picture; the failure message gives the
    // command that makes the picture again.
    EXPECT_EQ(test::ReadFile(png), test::ReadFile(fs::path(TAMSEL_SOURCE_DIR) / "docs" / "toolbar.png"))
        << "make it anew: tamsel-host --home EMPTY_FOLDER click Image1 snapshot docs/toolbar.png";
}

// The user guide's pictures of the toolbar as a user sees it with a sample selected (every
// button in colour, since the fixture's settings name a raster and a shapefile): the variant
// bar closed, and opened.
TEST_F(TamselHost, UserGuidePicturesAreSnapshotsWithASampleSelected) {
    struct Case {
        const char* picture;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"symbolleiste-aufnahme.png", {"select", "SAMPLE", "TAMSEL0000000001"}},
        {"symbolleiste-varianten.png", {"select", "SAMPLE", "TAMSEL0000000001", "click", "Image1"}},
    };
    for (const Case& c : cases) {
        const fs::path png = home.path() / c.picture;
        std::vector<std::string> steps = c.steps;
        // The snapshot is always the last step, so it draws the state left by the steps in front
        // of it.
        steps.insert(steps.end(), {"snapshot", png.string()});
        const HostRun run = Host(steps);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(test::ReadFile(png), test::ReadFile(fs::path(TAMSEL_SOURCE_DIR) / "docs" / c.picture))
            << "make it anew on a demo home: tamsel-host --home DEMO_HOME select SAMPLE TAMSEL0000000001 "
            << (c.steps.size() > 3 ? "click Image1 " : "") << "snapshot docs/" << c.picture;
    }
}

TEST(TamselHostGridCode, PrintsBothCodes) {
    // --no-transform is accepted both after and before the coordinates; a latitude that is not a
    // number must fail.
    const HostRun plain = RunHost({"gridcode", "49.87", "8.62", "--no-transform"});
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output, "QQQ: 6117/232\nQYX: 6117/223\n");
    const HostRun west = RunHost({"gridcode", "--no-transform", "50.47", "5.62"});
    // Only the output is checked for this run, not the exit status.
    EXPECT_EQ(west.output, "QQQ: W5599/232\nQYX: W5599/223\n");
    EXPECT_NE(RunHost({"gridcode", "north", "8.62"}).status, 0);
}

}  // namespace
}  // namespace tamsel::test

namespace tamsel::test {
namespace {

// The demo on a fresh home, end to end through the real tools; then once more on the same home.
TEST(TamselHostDemo, RunsEveryCommandOnItsOwnDataAndRunsAgain) {
    TempDir home;
    // A fresh empty home: this run makes the home and then goes through every command.
    const HostRun first = RunHost({"--home", home.str(), "demo"});
    ASSERT_EQ(first.status, 0) << first.output;
    for (const char* expected : {
             "description: Orvalde Tamsel\\r\\nVersion 2.0.1.7",
             "message: Verzeichnis C:\\Daten\\Output\\AufnahmeProtokolle wurde angelegt",
             "  SAMPLE_REFERENCE=5425/432 (QQQ)  COMMENT=Hochmoor mit Karpaten-Birken; Wege stark betreten.\\r\\n"
             "Aufnahme-Nr.: 17",
             "  TAMSEL0000000006 SAMPLE_REFERENCE=7722/223 (QQQ)",
             "  TAMSEL0000000007 DATA=770 ACCURACY=+/- 5% QUALIFIER=NBNSYS0000000003 UNIT=NBNSYS0000000001",
             "  TAMSEL0000000003 Neumünster (entered by TAMSEL0000000001)",
             "Caption = Quirlet_V2",
             "Visible = true",
         }) {
        // Each expected text must be followed by a newline; a literal \r\n inside a text is
        // printed as characters, not as a line break.
        EXPECT_NE(first.output.find(std::string(expected) + "\n"), std::string::npos) << expected;
    }
    EXPECT_EQ(first.output.find("error:"), std::string::npos) << first.output;
    const fs::path pages = home.path() / "drive_c" / "Daten" / "Output" / "AufnahmeProtokolle";
    EXPECT_TRUE(fs::exists(pages / "5425432(QQQ)_2013-06-05_MüllerHans.html"));
    EXPECT_TRUE(fs::exists(pages / "5425432(QQQ)_2013-06-05_MüllerHans_Variante0.html"));
    EXPECT_TRUE(fs::exists(pages / "protokol.css"));

    // The second run on the same home must not set it up again, which shows up as a missing "made
    // " line.
    const HostRun second = RunHost({"--home", home.str(), "demo"});
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("error:"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("made "), std::string::npos) << "the home is made only once";
}

}  // namespace
}  // namespace tamsel::test

namespace tamsel::test {
namespace {

// The example lines of the README, as written, one after the other in a fresh folder: each
// runs, and the questions of a line that gives answers take them, in order.
TEST(TamselHostReadme, ExampleLinesRunAsWritten) {
    // Takes the README's indented tamsel-host lines and splits them at whitespace, so each example
    // line becomes a list of words.
    std::vector<std::vector<std::string>> examples;
    std::istringstream readme(ReadFile(fs::path(TAMSEL_SOURCE_DIR) / "README.md"));
    for (std::string line; std::getline(readme, line);) {
        // Usage lines show their choices in brackets; example lines have none.
        if (line.rfind("    tamsel-host ", 0) != 0 || line.find('[') != std::string::npos)
            continue;
        std::istringstream words(line);
        examples.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    // At least three examples must be found, so a README layout that hides them from this scan
    // makes the test fail.
    ASSERT_GE(examples.size(), 3u);

    TempDir folder;
    for (const std::vector<std::string>& words : examples) {
        // All examples run in one shared folder, in README order, so a later line sees what an
        // earlier one made; words[0] is replaced by the built binary.
        std::string command = "cd '" + folder.str() + "' && '" TAMSEL_BINARY_DIR "/bin/tamsel-host'";
        std::vector<std::string> answers;
        for (std::size_t i = 1; i < words.size(); ++i) {
            command += " '" + words[i] + "'";
            // Answers come from both --answer VALUE and --answer=VALUE; 9 is the length of
            // "--answer=".
            if (words[i] == "--answer" && i + 1 < words.size())
                answers.push_back(words[i + 1]);
            else if (words[i].rfind("--answer=", 0) == 0)
                answers.push_back(words[i].substr(9));
        }
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
        std::string output;
        std::array<char, 4096> buffer{};
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
            output.append(buffer.data(), n);
        const int status = ::pclose(pipe.release());
        // The command and the whole output go with each failure, so a failing example can be rerun
        // by hand.
        ASSERT_EQ(WEXITSTATUS(status), 0) << command << "\n" << output;
        EXPECT_EQ(output.find("error:"), std::string::npos) << command << "\n" << output;

        std::vector<std::string> given;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("question (", 0) == 0)
                given.push_back(line.substr(line.rfind(" -> ") + 4));
        }
        if (!answers.empty()) {  // the demo answers its own questions
            EXPECT_EQ(given, answers) << command << "\n" << output;
        }
    }
}

}  // namespace
}  // namespace tamsel::test
