// Facts of the report batch's texts that hold in both dialects or that the host's server
// relies on; the SQLite text is run for real in the page tests.
#include "report/host_functions.h"
#include "report/report_batch.h"
#include "report/report_file_name.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::report {
namespace {

// Splits only on CRLF pairs, so a lone \n stays inside its line. "a\r\nb" gives {"a", "b"}. Text
// ending in CRLF gives a trailing empty line, and empty text gives one empty line.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// Counts matches that do not overlap, resuming the search after each one. "aaa" contains "aa"
// once.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(ReportBatchText, TSqlOpensWithTheKeyVariableAndEndsWithResultAndCleanUp) {
    // Both flag values must share the three opening lines and the three closing lines.
    for (const int flag : {0, 1}) {
        const auto lines = SplitCrLf(ReportBatch(db::Dialect::TSql, flag));
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[0], "declare @Sample_key char(16)");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "set @Sample_key = :keyvalue");
        // The last three lines are copied into a vector so that one comparison shows all of them.
        const std::vector<std::string> closing(lines.end() - 3, lines.end());
        EXPECT_EQ(closing, (std::vector<std::string>{
                               "select SQL from #insert_sql order by row",
                               "IF object_id('tempdb..#INSERT_SQL') IS NOT NULL drop table #INSERT_SQL",
                               "drop table #TOC_RESULTS"}));
    }
}

TEST(ReportBatchText, LinesAreSeparatedByCrLfOnlyAndTheKeyMarkerStandsOnce) {
    for (const auto dialect : {db::Dialect::TSql, db::Dialect::SQLite}) {
        for (const int flag : {0, 1}) {
            const std::string text = ReportBatch(dialect, flag);
            // Equal counts of \n and \r\n, and of \r and \r\n, mean that neither character occurs
            // outside a CRLF pair.
            EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));
            EXPECT_EQ(Count(text, "\r"), Count(text, "\r\n"));
            EXPECT_EQ(Count(text, ":keyvalue"), 1u);
            // The {FLAG} placeholder must have been replaced in every text that is produced.
            EXPECT_EQ(text.find("{FLAG}"), std::string::npos);
            // The text must not end in a line break.
            EXPECT_NE(text.substr(text.size() - 2), "\r\n");
        }
    }
}

// The variants differ in the second argument of the name formatting call and nowhere else.
TEST(ReportBatchText, VariantsDifferOnlyInTheNameFormattingFlag) {
    const struct {
        db::Dialect dialect;
        std::string call;
    } cases[] = {
        {db::Dialect::TSql, "dbo.ufn_DeZReturnFormattedSpeciesNameFlora(TLI.TAXON_LIST_ITEM_KEY, "},
        {db::Dialect::SQLite, "ufn_DeZReturnFormattedSpeciesNameFlora(TLI.TAXON_LIST_ITEM_KEY, "},
    };
    for (const auto& c : cases) {
        std::string zero = ReportBatch(c.dialect, 0);
        std::string one = ReportBatch(c.dialect, 1);
        // Equal sizes make the byte-by-byte comparison line up. The flag digit is one character in
        // both texts.
        ASSERT_EQ(zero.size(), one.size());
        const auto at = zero.find(c.call + "0)");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(Count(zero, c.call), 1u);
        EXPECT_EQ(one.substr(at, c.call.size() + 2), c.call + "1)");
        // Exactly one byte may differ: the 0 or 1 digit found at at + call.size().
        std::size_t differences = 0;
        for (std::size_t i = 0; i < zero.size(); ++i)
            differences += zero[i] != one[i] ? 1u : 0u;
        EXPECT_EQ(differences, 1u);
    }
}

TEST(ReportBatchText, TSqlCallsTheHostFunctionsAndKeepsTheLineColumnInCodePage1252) {
    const std::string text = ReportBatch(db::Dialect::TSql, 0);
    for (const char* expected : {
             "create table #INSERT_SQL (ROW int, SQL varchar(8000) COLLATE SQL_Latin1_General_CP1_CI_AS NULL)",
             "dbo.ufn_DeZGetFlorStatusData(TOC.TAXON_OCCURRENCE_KEY)",
             "dbo.ufn_RtfToPlaintext(", "dbo.ufn_DeZReturnVagueDateDe(", "dbo.ufn_GetSampleAdminAreas(",
             "dbo.FormatEventRecorders(", "into #TOC_RESULTS", "'NBNSYS0000000001'", "'NBNSYS0000000003'",
             "'BFNSYS0000000099'", "convert(decimal(8,5), S.lat)", "left(dbo.ufn_RtfToPlaintext(COMMENT), 2000)",
             "'k.A.'", "nicht präferierte Taxa "}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

// The setup check asks the host database for the functions of this list: a function called in
// a report text but missing from the list, or listed but no longer called, would let the check
// and the report part.
TEST(ReportBatchText, TheHostFunctionListNamesExactlyTheFunctionsTheReportCalls) {
    // Both variants and the header queries are joined, so every dbo. call in any text the report
    // sends is counted.
    std::string texts = ReportBatch(db::Dialect::TSql, 0) + ReportBatch(db::Dialect::TSql, 1);
    for (const std::string& query : ReportHeaderQueries(db::Dialect::TSql, "TAMSEL0000000001"))
        texts += query;
    std::set<std::string> called;
    // Captures the word after "dbo." when optional whitespace and "(" follow it. A call without
    // the dbo. prefix is not counted.
    const std::regex call(R"(dbo\.(\w+)\s*\()");
    for (auto it = std::sregex_iterator(texts.begin(), texts.end(), call); it != std::sregex_iterator(); ++it)
        called.insert((*it)[1].str());
    const std::set<std::string> listed(kHostFunctions.begin(), kHostFunctions.end());
    EXPECT_EQ(called, listed);
    // The set drops duplicates, so a smaller set than the list shows a name listed twice.
    EXPECT_EQ(listed.size(), kHostFunctions.size()) << "each function once";
}

TEST(ReportBatchText, OnlyTheTwoVariantsExist) {
    // Flags outside 0 and 1 must throw std::invalid_argument.
    for (const int flag : {-1, 2, 10})
        EXPECT_THROW(ReportBatch(db::Dialect::TSql, flag), std::invalid_argument);
}

}  // namespace
}  // namespace tamsel::report
