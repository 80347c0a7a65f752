// The cleaning and joining of the file name; the header queries run against a real host
// database in the page tests.
#include "report/report_file_name.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamsel::report {
namespace {

TEST(ReportFileName, TheElevenCharactersAreDeletedAndEverythingElseStays) {
    const struct {
        std::string grid, date, recorder, expected;
    } cases[] = {
        {"6117/232 (QQQ)_", "2013-06-05", "MüllerHans", "6117232(QQQ)_2013-06-05_MüllerHans"},
        {"6117232 _", "", "", "6117232__"},
        {"", "2013-6-5", "", "2013-6-5_"},
        {"", "", "", "_"},
        {"W123/4_", "", "van der Berg&Co", "W1234__vanderBergCo"},
        {"a/b\\c:d*e?f\"g<h>i|j&k l", "", "", "abcdefghijkl_"},
        {"", "", "Sørensen-Ærø (Ñ)._ß", "_Sørensen-Ærø(Ñ)._ß"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeReportFileName(c.grid, c.date, c.recorder), c.expected) << c.grid << "|" << c.recorder;
}

TEST(ReportFileName, HeaderQueriesTakeTheKeyAsTheirOneBoundValue) {
    for (const auto dialect : {db::Dialect::TSql, db::Dialect::SQLite}) {
        // Each query must hold exactly one ? and compare SAMPLE_KEY with it, in both dialects.
        for (const auto& query : ReportHeaderQueries(dialect)) {
            EXPECT_EQ(std::count(query.begin(), query.end(), '?'), 1) << query;
            EXPECT_NE(query.find("SAMPLE_KEY = ?"), std::string::npos) << query;
        }
    }
    const auto tsql = ReportHeaderQueries(db::Dialect::TSql);
    // The three T-SQL queries read, in this order, the reference, the end date assembled from its
    // year, month and day parts joined by dashes, and the recorder names.
    EXPECT_NE(tsql[0].find("as REF from SAMPLE where SAMPLE_KEY = ?"), std::string::npos);
    EXPECT_NE(tsql[1].find("dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'Y') + '-' + "
                           "dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'M') + '-' + "
                           "dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'D') as date"),
              std::string::npos)
        << tsql[1];
    EXPECT_NE(tsql[2].find("select distinct INDIVIDUAL.SURNAME + isnull(INDIVIDUAL.FORENAME, '') as NAME"),
              std::string::npos);
}

}  // namespace
}  // namespace tamsel::report
