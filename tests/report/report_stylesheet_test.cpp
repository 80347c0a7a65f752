/*
 * Checks the stylesheet that the report pages link to, in two ways. The lines from
 * ReportStylesheetLines are read back by a small parser into selectors, declarations, indents and
 * counts of empty lines, which are compared with kRules in file order. WriteReportStylesheet is
 * then run on folders inside a scoped home. It writes protokol.css only when the folder lacks one,
 * using Windows-1252 and CRLF line ends, and when the write fails it shows one message and leaves
 * no extra file.
 */
#include "report/report_stylesheet.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamsel::report {
namespace {
namespace fs = std::filesystem;

// emptyLinesAfter counts the empty lines between the rule's closing "}" and the next selector or
// the end of the parsed range.
struct Rule {
    std::string selector;
    std::vector<std::string> declarations;
    std::size_t emptyLinesAfter = 0;
};

// The rules in file order, as the sheet's pages expect them.
const std::vector<Rule> kRules = {
    {"body",
     {"color: black", "background-color: white", "font-size: 100.01%", "font-family: Helvetica,Arial,sans-serif",
      "margin: 0", "padding: 1em 0", "text-align: center"},
     1},
    {"div#Seite", {"text-align: left", "margin: 0 auto", "width: 760px", "padding: 0.5em", "border: 0px ridge silver"}},
    {"div#Seite h1", {"font-size: 1em", "margin: 0.2em 0"}},
    {"div#Seite p", {"font-size: 0.9em", "margin: 0.2em 0"}, 1},
    {"div#Header",
     {"clear: both", "text-align: left", "margin: 0 auto", "width: 760px", "padding: 0.1em", "padding-bottom: 1em",
      "border: 0px ridge silver"},
     2},
    {"p.bsr", {"padding-top: 0.8em"}, 2},
    {"div#Samples1",
     {"text-align: left", "margin: 0em auto", "width: 760px", "padding: 0.1em", "border: 0px ridge silver"},
     1},
    {"div#ColumnLeft", {"float: left", "width: 22em", "margin-left: 0.2em", "padding: 0", "border: 0px dashed silver"}},
    {"div#ColumnLeft h1", {"font-size: 1.5em", "margin: 0 0 1em"}},
    {"div#ColumnLeft h2", {"font-size: 1.2em", "margin: 0 0 1em"}},
    {"div#ColumnLeft p", {"font-size: 0.8em", "margin: 0em 0"}, 1},
    {"div#ColumnRight", {"margin-left: 23em", "padding: 0 1em", "border: 0px dashed silver"}},
    {"div#ColumnRight h1", {"font-size: 1.5em", "margin: 0 0 1em"}},
    {"div#ColumnRight h2", {"font-size: 1.2em", "margin: 0 0 1em"}},
    {"div#ColumnRight p", {"font-size: 0.8em", "margin: 0em 0"}, 2},
    {"div#Inhalt", {"margin-left: 22em", "padding: 0 1em", "border: 1px dashed silver"}},
    {"div#Inhalt h1", {"font-size: 1.5em", "margin: 0 0 1em"}},
    {"div#Inhalt h2", {"font-size: 1.2em", "margin: 0 0 1em"}},
    {"div#Inhalt p", {"font-size: 0.8em", "margin: 1em 0"}},
};

// Trims blanks only, not tabs; a text of blanks alone gives "".
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string WithoutComments(std::string line) {
    for (auto open = line.find("/*"); open != std::string::npos; open = line.find("/*")) {
        const auto close = line.find("*/", open);
        line.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
    return line;
}

// Reads the sheet back as rules, with the indent of each selector and the empty lines after it.
struct ParsedRule {
    Rule rule;
    // indent is the count of leading blanks on the selector line. declarationLines counts the
    // lines inside the rule that still hold code once comments are removed.
    std::size_t indent = 0;
    std::size_t declarationLines = 0;
};

// Walks the lines from from up to, but not including, to. Outside a rule, an empty line adds to
// the last rule's emptyLinesAfter (and is dropped before the first rule), and any other line must
// open a rule with " {". Inside a rule, "}" closes it and each other line is split on ";". Only
// truly empty lines count as empty; a line of blanks outside a rule is read as a selector.
std::vector<ParsedRule> Parse(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::vector<ParsedRule> rules;
    bool inside = false;
    for (std::size_t i = from; i < to; ++i) {
        const std::string& line = lines[i];
        if (!inside) {
            if (line.empty()) {
                if (!rules.empty())
                    ++rules.back().rule.emptyLinesAfter;
                continue;
            }
            EXPECT_EQ(line.substr(line.size() - 2), " {") << "line " << i + 1;
            ParsedRule parsed;
            parsed.indent = line.find_first_not_of(' ');
            // The selector drops the "{" and the blanks around it.
            parsed.rule.selector = Trim(line.substr(0, line.size() - 1));
            rules.push_back(parsed);
            inside = true;
        } else if (Trim(line) == "}") {
            inside = false;
        } else {
            const std::string code = Trim(WithoutComments(line));
            if (code.empty())
                continue;  // a remark or a declaration put out of use
            // This is counted once per line, so a line with two declarations adds one here and two
            // below.
            ++rules.back().declarationLines;
            std::size_t start = 0;
            for (auto end = code.find(';'); end != std::string::npos; end = code.find(';', start)) {
                rules.back().rule.declarations.push_back(Trim(code.substr(start, end - start)));
                start = end + 1;
            }
            // Text left after the last ";" means a declaration is missing its closing ";".
            EXPECT_EQ(Trim(code.substr(start)), "") << "declaration without ';' on line " << i + 1;
        }
    }
    // The range must not end inside a rule.
    EXPECT_FALSE(inside);
    return rules;
}

std::vector<std::string> Lines() {
    const auto& lines = ReportStylesheetLines();
    return {lines.begin(), lines.end()};
}

TEST(ReportStylesheet, HoldsTheRulesInOrderWithTheirDeclarations) {
    const auto lines = Lines();
    // The 113 lines are the header comment, the rules, and two final lines of two blanks each,
    // which lie outside the parsed range of 1 to 111.
    ASSERT_EQ(lines.size(), 113u);
    EXPECT_EQ(lines.front(), "/* CSS Document */");
    EXPECT_EQ(lines[111], "  ");
    EXPECT_EQ(lines[112], "  ");

    const auto rules = Parse(lines, 1, 111);
    ASSERT_EQ(rules.size(), kRules.size());
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        SCOPED_TRACE("rule " + std::to_string(i + 1) + " " + kRules[i].selector);
        EXPECT_EQ(rules[i].rule.selector, kRules[i].selector);
        EXPECT_EQ(rules[i].rule.declarations, kRules[i].declarations);
        EXPECT_EQ(rules[i].rule.emptyLinesAfter, kRules[i].emptyLinesAfter);
        // Every selector is indented by two blanks except "p.bsr", which starts at the margin.
        EXPECT_EQ(rules[i].indent, kRules[i].selector == "p.bsr" ? 0u : 2u);
    }
    // One declaration per line, except the three pairs that share one.
    EXPECT_EQ(rules[0].declarationLines, 5u);
    EXPECT_EQ(rules[7].declarationLines, 4u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    color: black; background-color: white;"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    margin: 0; padding: 1em 0;"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    float: left; width: 22em;"), lines.end());
    // The header comment is followed by one empty line before the first rule.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  body {");
}

class StylesheetFolder : public ::testing::Test {
protected:
    test::ScopedHome home;
    test::DialogRecorder dialogs;
    // hostFolder is the host's name for this folder on drive c, and it keeps its trailing
    // backslash.
    fs::path folder = home.Drive('c') / "Daten" / "Output" / "AufnahmeProtokolle";
    const std::string hostFolder = "C:\\Daten\\Output\\AufnahmeProtokolle\\";

    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(StylesheetFolder, AFolderWithoutStylesheetGetsTheSheetInTheAnsiCodePageWithCrLf) {
    WriteReportStylesheet(hostFolder);

    std::string expected;
    for (const auto& line : Lines())
        expected += line + "\r\n";
    const auto umlaut = expected.find("Ränder");
    ASSERT_NE(umlaut, std::string::npos);
    // The write turns "ä" into the single byte 0xE4; the rest of the expected text stays as the
    // lines give it.
    expected.replace(umlaut, std::string("Ränder").size(), "R\xE4nder");  // "ä" is one byte in Windows-1252
    EXPECT_EQ(test::ReadFile(folder / "protokol.css"), expected);
    EXPECT_TRUE(dialogs.dialogs().empty());
    // Only the sheet itself remains: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(StylesheetFolder, AStylesheetAlreadyThereIsLeftAsItIs) {
    const std::string edited = "/* mine */\nbody { color: red }\n";
    test::WriteFile(folder / "protokol.css", edited);
    const auto written = fs::last_write_time(folder / "protokol.css");

    WriteReportStylesheet(hostFolder);

    EXPECT_EQ(test::ReadFile(folder / "protokol.css"), edited);
    // The unchanged write time shows that the file was not rewritten, not even with the same
    // bytes.
    EXPECT_EQ(fs::last_write_time(folder / "protokol.css"), written);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(StylesheetFolder, AFailedWriteSaysSoOnceAndLeavesNothingBehind) {
    const struct {
        const char* name;
        std::string hostFolder;
        std::function<void()> prepare;
    } cases[] = {
        {"missing folder", "C:\\Daten\\Fehlt\\", [] {}},
        {"folder in the stylesheet's place", hostFolder, [this] { fs::create_directory(folder / "protokol.css"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own recorder, so its one message is checked alone. A missing folder
        // is not created, and a directory named like the sheet makes the write fail.
        test::DialogRecorder recorder;
        c.prepare();
        WriteReportStylesheet(c.hostFolder);
        EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"message: Konnte CCS nicht speichern"});
    }
    // After both cases the directory is untouched, the missing folder still does not exist, and no
    // temporary file sits beside the directory.
    EXPECT_TRUE(fs::is_directory(folder / "protokol.css"));
    EXPECT_FALSE(fs::exists(home.Drive('c') / "Daten" / "Fehlt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tamsel::report
