// The report command end to end: registry, folder, database, stylesheet, page file, opening.
#include "report/sample_report.h"

#include "host/hostdb/host_settings.h"
#include "platform/ports/text.h"
#include "platform/posix/system.h"
#include "platform/sqlite/sqlite_connection.h"
#include "report/report_stylesheet.h"
#include "tests/report/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::report::test {
namespace {
namespace fs = std::filesystem;

// The registry section line that WriteRegistry needs before any value, in the text form of a
// registry export, ending in CRLF.
const std::string kRegistryKey = "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n";
// The name GetReportFileName gives the fixture's sample: the grid part with its system, the
// fixture's date, and a recorder's surname and first name run together.
constexpr const char* kPageName = "6117232(QQQ)_2013-06-05_MüllerHans.html";

class SampleReport : public ::testing::Test {
protected:
    tamsel::test::ScopedHome home;
    tamsel::test::DialogRecorder dialogs;
    ReportDatabase host{home};
    fs::path folder = home.Drive('c') / "Daten" / "Output" / "AufnahmeProtokolle";
    fs::path page = folder / kPageName;
    std::string sample;

    // What the shell was asked to open, and whether anything was still open at that moment.
    std::vector<std::string> opened;
    // openSucceeds is what the fake shell returns. liveAtOpening stays -1 until the shell is asked
    // to open something.
    bool openSucceeds = true;
    int liveAtOpening = -1;

    void SetUp() override {
        // Backslashes are doubled because the registry text form escapes them; the value names
        // C:\Daten\.
        home.WriteRegistry(kRegistryKey + "\"Report Path\"=\"C:\\\\Daten\\\\\"\r\n");
        SampleFields given;
        given.comment = "Ω-Test ł € äöü <b>&";
        given.locationName = "Am Weiher";
        sample = host.AddSample(given);
        host.AddRecorder(sample, "Müller", "Hans");
        host.AddRecorder(sample, "Zorn", "Eva");
        host.AddOccurrence(sample, Occurrence(host.AddTaxon("Bellis perennis", "L.", "Gänseblümchen")));
        // The opener counts SQLite connections and host objects at the moment of opening, to show
        // whether the command still holds any.
        posix::SetShellOpener([this](const std::string& path) {
            opened.push_back(path);
            liveAtOpening = sqlite::LiveConnections() + hostdb::LiveHostObjects();
            return openSucceeds;
        });
    }
    // The opener captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override { posix::SetShellOpener(nullptr); }

    // The page file as the command must write it from the batch's lines.
    std::string ExpectedBytes(int flag = 0) {
        // RunBatch uses the fixture's own connection and the same flag, so the bytes come from the
        // same data the command reads.
        std::string text;
        for (const auto& line : host.RunBatch(sample, flag))
            text += line + "\r\n";
        return port::Utf8ToAnsi(text);
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Sorted, so comparisons do not depend on directory order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SampleReport, TheFirstClickMakesTheFolderAndTheNextWritesAndOpensThePage) {
    // The first run finds no folder, creates it, reports that and stops: nothing is written or
    // opened.
    CreateSampleReport(sample, 0);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"message: Verzeichnis C:\\Daten\\Output\\AufnahmeProtokolle wurde angelegt"});
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(FolderEntries().empty());
    EXPECT_TRUE(opened.empty());

    // The second run writes the stylesheet and the page and opens the page, and the dialog count
    // stays at one.
    CreateSampleReport(sample, 0);
    EXPECT_EQ(dialogs.Lines().size(), 1u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{kPageName, "protokol.css"}));
    EXPECT_EQ(opened, std::vector<std::string>{page.string()});
    EXPECT_EQ(liveAtOpening, 1);  // only the fixture's connection: the command has released its own
    EXPECT_EQ(tamsel::test::ReadFile(page), ExpectedBytes());
    // Each sheet line is converted and followed by CRLF, so the file size is the sum of the
    // converted lengths plus two per line.
    EXPECT_EQ(tamsel::test::ReadFile(folder / "protokol.css").size(), [] {
        std::size_t size = 0;
        for (const auto line : ReportStylesheetLines())
            size += port::Utf8ToAnsi(line).size() + 2;
        return size;
    }());
}

TEST_F(SampleReport, ThePageIsWindows1252WithCrLfWithoutByteOrderMark) {
    fs::create_directories(folder);
    CreateSampleReport(sample, 0);
    const std::string bytes = tamsel::test::ReadFile(page);
    // The DOCTYPE at offset 0 shows that no byte order mark comes before it.
    EXPECT_EQ(bytes.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n", 0), 0u);
    // Characters outside Windows-1252, such as "Ω" and "ł", become "?". "€" becomes 0x80, the
    // umlauts take one byte each, and "<b>&" is written unchanged.
    EXPECT_NE(bytes.find("    <p class=\"bsr\">?-Test ? \x80 \xE4\xF6\xFC <b>&</p>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<p>Hans M\xFCller;Eva Zorn, Feldbeobachtung</p>\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "</html>\r\n");
    // The first LF directly follows the first CR. The loop below then checks that no LF in the
    // file stands without a CR before it.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    std::size_t bareLineFeeds = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bareLineFeeds += bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r') ? 1u : 0u;
    EXPECT_EQ(bareLineFeeds, 0u);
}

TEST_F(SampleReport, ALaterRunReplacesThePageOfTheSameName) {
    fs::create_directories(folder);
    CreateSampleReport(sample, 0);
    CreateSampleReport(sample, 1);
    EXPECT_EQ(tamsel::test::ReadFile(page), ExpectedBytes(1));
    // The two flags must give different bytes, or the check above could not tell the two runs
    // apart.
    EXPECT_NE(ExpectedBytes(0), ExpectedBytes(1));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{kPageName, "protokol.css"}));
    EXPECT_EQ(opened.size(), 2u);
    // The folder existed beforehand, so neither run shows a message.
    EXPECT_TRUE(dialogs.Lines().empty());
}

TEST_F(SampleReport, TheReportFolderFollowsTheRegistryValue) {
    struct Case {
        std::string registry;
        fs::path folder;
        std::string message;
        std::function<void()> prepare = [] {};
    };
    // The registry value is joined straight onto "Output\AufnahmeProtokolle". Without a value the
    // path starts at "c:\", and a value without a trailing backslash runs into "Output", as in
    // C:\DatenOutput.
    const Case cases[] = {
        {"", home.Drive('c') / "Output" / "AufnahmeProtokolle",
         "message: Verzeichnis c:\\Output\\AufnahmeProtokolle wurde angelegt"},
        {"\"Report Path\"=\"C:\\\\Daten\"\r\n", home.Drive('c') / "DatenOutput" / "AufnahmeProtokolle",
         "message: Verzeichnis C:\\DatenOutput\\AufnahmeProtokolle wurde angelegt"},
        {"\"Report Path\"=\"D:\\\\Berichte\\\\\"\r\n", home.Drive('d') / "Berichte" / "Output" / "AufnahmeProtokolle",
         "message: Verzeichnis D:\\Berichte\\Output\\AufnahmeProtokolle wurde angelegt"},
        // A file stands where the folder should be.
        {"\"Report Path\"=\"C:\\\\Datei\\\\\"\r\n", fs::path(), 
         "message: Anlegen von Verzeichnis C:\\Datei\\Output\\AufnahmeProtokolle fehlgeschlagen",
         [this] { tamsel::test::WriteFile(home.Drive('c') / "Datei" / "Output" / "AufnahmeProtokolle", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        tamsel::test::DialogRecorder recorder;
        home.WriteRegistry(c.registry.empty() ? "" : kRegistryKey + c.registry);
        c.prepare();
        CreateSampleReport(sample, 0);
        // Each run only creates the folder and reports it, so the new folder stays empty and
        // nothing is opened.
        EXPECT_EQ(recorder.Lines(), std::vector<std::string>{c.message});
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(c.folder));
            EXPECT_TRUE(fs::is_empty(c.folder));
        }
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(SampleReport, ARegistryValueOfAnotherTypeEndsTheCommandWithItsError) {
    // A value that is not a string makes the command throw before any dialog and before any folder
    // is made.
    home.WriteRegistry(kRegistryKey + "\"Report Path\"=dword:00000001\r\n");
    EXPECT_THROW(CreateSampleReport(sample, 0), std::exception);
    EXPECT_TRUE(dialogs.Lines().empty());
    EXPECT_FALSE(fs::exists(home.Drive('c') / "Output"));
}

TEST_F(SampleReport, DatabaseFailuresAreReportedAndLeaveTheEarlierPageAsItWas) {
    fs::create_directories(folder);
    CreateSampleReport(sample, 0);
    const std::string earlier = tamsel::test::ReadFile(page);

    // Two different altitudes make the batch fail.
    host.AddMeasurement(sample, "NBNSYS0000000003", "144");
    host.AddMeasurement(sample, "NBNSYS0000000003", "145");
    CreateSampleReport(sample, 0);
    // The failed query shows one error dialog and writes no page.
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while doing query"});

    // The database file is gone: the connection does not open.
    fs::rename(host.path(), host.path() + ".away");
    CreateSampleReport(sample, 0);
    EXPECT_EQ(dialogs.Lines(), (std::vector<std::string>{"error: Error while doing query", "error: Error while connecting"}));

    // Neither failure touches the first run's page or adds a file, and only the first run opened a
    // page. The command's connection is released after each failure.
    EXPECT_EQ(tamsel::test::ReadFile(page), earlier);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{kPageName, "protokol.css"}));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(sqlite::LiveConnections(), 1);  // the fixture's own
}

TEST_F(SampleReport, AStylesheetThatCannotBeWrittenIsReportedAndThePageStillWritten) {
    // A directory in the sheet's place makes the stylesheet write fail.
    fs::create_directories(folder / "protokol.css");
    int liveAtMessage = -1;
    // The handler checks the one message and records how many connections and host objects are
    // live while it is shown.
    posix::SetDialogHandler([&](const port::Dialog& dialog) {
        EXPECT_EQ(posix::DescribeDialog(dialog), "message: Konnte CCS nicht speichern");
        liveAtMessage = sqlite::LiveConnections() + hostdb::LiveHostObjects();
        return dialog.defaultAnswer;
    });
    CreateSampleReport(sample, 0);
    posix::SetDialogHandler(nullptr);
    EXPECT_EQ(liveAtMessage, 1);  // only the fixture's connection: the command's is closed
    // The page is still written and opened after the stylesheet message.
    EXPECT_EQ(tamsel::test::ReadFile(page), ExpectedBytes());
    EXPECT_EQ(opened, std::vector<std::string>{page.string()});
}

TEST_F(SampleReport, AnEditedStylesheetIsLeftAlone) {
    // An existing sheet with other content is neither replaced nor reported, and the page is
    // written beside it.
    tamsel::test::WriteFile(folder / "protokol.css", "body { color: green }\n");
    CreateSampleReport(sample, 0);
    EXPECT_EQ(tamsel::test::ReadFile(folder / "protokol.css"), "body { color: green }\n");
    EXPECT_TRUE(dialogs.Lines().empty());
    EXPECT_TRUE(fs::exists(page));
}

TEST_F(SampleReport, AShellThatCannotOpenThePageIsReportedAndThePageStays) {
    fs::create_directories(folder);
    openSucceeds = false;
    // The page is written before the shell is asked to open it, so a failed open leaves the full
    // page in place and shows one message.
    CreateSampleReport(sample, 0);
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"message: Es ist ein Fehler aufgetreten"});
    EXPECT_EQ(tamsel::test::ReadFile(page), ExpectedBytes());
}

TEST_F(SampleReport, APageThatCannotBeWrittenEndsTheCommandWithItsError) {
    fs::create_directories(page);  // a folder stands in the page's place
    // Writing the page throws runtime_error out of the command. The stylesheet was written before
    // that, so it still appears in the folder.
    EXPECT_THROW(CreateSampleReport(sample, 0), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(page));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{kPageName, "protokol.css"}));
    EXPECT_TRUE(opened.empty());
    // No dialog is shown, because the error goes to the caller instead.
    EXPECT_TRUE(dialogs.Lines().empty());
}

// The batch gives a page for a key of no sample, but the file name needs the sample.
TEST_F(SampleReport, AKeyOfNoSampleWritesNoPage) {
    fs::create_directories(folder);
    // The throw comes after the stylesheet is written, so the folder holds the sheet alone. The
    // command's connection and host objects are released even though the command ended by
    // throwing.
    EXPECT_THROW(CreateSampleReport("TESTDB00XXXXXXXX", 0), db::DatabaseError);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"protokol.css"});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(sqlite::LiveConnections(), 1);
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

}  // namespace
}  // namespace tamsel::report::test
