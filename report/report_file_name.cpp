/*
 * Builds the file name of a sample's report from three one-value queries: a grid part from the
 * spatial or sample reference, the parts of the sample's end date, and its first recorder.
 * ReportHeaderQueries chooses each query's text for the dialect. GetReportFileName runs the
 * queries with the sample key on one host connection, and ComposeReportFileName joins the answers
 * and strips the characters listed in kDeletedCharacters. The SQLite texts mirror the server's
 * comparisons that ignore case and trailing blanks.
 */
#include "report/report_file_name.h"

#include "environment/host_connection.h"
#include "environment/sql_text.h"

namespace tamsel::report {
namespace {

// A grid-like sample reference is "W" or a digit up to 8, then three digits.
constexpr std::string_view kGridPartTsql =
    "select case when SPATIAL_REF_SYSTEM in ('QQQ', 'QYX') "
    "then SPATIAL_REF + ' (' + SPATIAL_REF_SYSTEM + ')' + '_' "
    "when SAMPLE_REFERENCE like '[W0-8][0-9][0-9][0-9]%' "
    "then replace(replace(replace(SAMPLE_REFERENCE, '/', ''), '(QQQ)', ''), '(QYX)', '') + '_' "
    "else '' end as REF from SAMPLE where SAMPLE_KEY = ?";

// The host compares and replaces without regard to case (and compares without trailing
// blanks), so "w" opens a grid-like reference, "qqq" is a grid system and "(qqq)" is removed.
const std::string& GridPartSqlite() {
    // Built once, on the first call, because SqliteReplaceIgnoringCase composes part of the text
    // at run time, so it cannot be a constexpr view like the T-SQL text. The reference stays valid
    // for the whole program.
    static const std::string text =
        "SELECT CASE WHEN rtrim(SPATIAL_REF_SYSTEM, ' ') COLLATE NOCASE IN ('QQQ', 'QYX') "
        "THEN SPATIAL_REF || ' (' || SPATIAL_REF_SYSTEM || ')' || '_' "
        "WHEN SAMPLE_REFERENCE GLOB '[Ww0-8][0-9][0-9][0-9]*' "
        "THEN " +
        sql::SqliteReplaceIgnoringCase(
            sql::SqliteReplaceIgnoringCase("replace(SAMPLE_REFERENCE, '/', '')", "(QQQ)", ""), "(QYX)", "") +
        " || '_' "
        "ELSE '' END AS REF FROM SAMPLE WHERE SAMPLE_KEY = ?";
    return text;
}

// The T-SQL text comes first and the SQLite one second; For(dialect) chooses between them. A NULL
// date part makes the whole date NULL in both dialects, because + and || both pass NULL on.
constexpr sql::Statement kDatePart = {
    "select dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'Y') + '-' "
    "+ dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'M') + '-' "
    "+ dbo.ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'D') as date from SAMPLE where SAMPLE_KEY = ?",
    "SELECT ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'Y') || '-' "
    "|| ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'M') || '-' "
    "|| ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'D') AS date FROM SAMPLE WHERE SAMPLE_KEY = ?",
};

// Only the first recorder row the server returns counts; wrapped so that a sample without
// recorders gives one row holding NULL instead of no row.
constexpr sql::Statement kRecorderPart = {
    "select (select top 1 R.NAME from (select distinct INDIVIDUAL.SURNAME + isnull(INDIVIDUAL.FORENAME, '') as NAME "
    "from SAMPLE_RECORDER "
    "left outer join SURVEY_EVENT_RECORDER on SURVEY_EVENT_RECORDER.SE_RECORDER_KEY = SAMPLE_RECORDER.SE_RECORDER_KEY "
    "left outer join INDIVIDUAL on INDIVIDUAL.NAME_KEY = SURVEY_EVENT_RECORDER.NAME_KEY "
    "where SAMPLE_RECORDER.SAMPLE_KEY = ?) R) as NAME",
    "SELECT (SELECT R.NAME FROM (SELECT DISTINCT INDIVIDUAL.SURNAME || coalesce(INDIVIDUAL.FORENAME, '') AS NAME "
    "FROM SAMPLE_RECORDER "
    "LEFT JOIN SURVEY_EVENT_RECORDER ON SURVEY_EVENT_RECORDER.SE_RECORDER_KEY = SAMPLE_RECORDER.SE_RECORDER_KEY "
    "LEFT JOIN INDIVIDUAL ON INDIVIDUAL.NAME_KEY = SURVEY_EVENT_RECORDER.NAME_KEY "
    "WHERE SAMPLE_RECORDER.SAMPLE_KEY = ?) R LIMIT 1) AS NAME",
};

// Path separators, the characters Windows reserves in file names, "&" and the space. They are
// removed, not replaced.
constexpr std::string_view kDeletedCharacters = "/\\:*?\"<>|& ";

}  // namespace

std::array<std::string, 3> ReportHeaderQueries(db::Dialect dialect) {
    // gridPart views either the constant or the static string. Both outlive this call, and both
    // are copied into the result.
    const std::string_view gridPart = dialect == db::Dialect::TSql ? kGridPartTsql : GridPartSqlite();
    return {std::string(gridPart), std::string(kDatePart.For(dialect)), std::string(kRecorderPart.For(dialect))};
}

std::string CleanReportFileName(std::string_view name) {
    std::string cleaned;
    cleaned.reserve(name.size());
    for (const char c : name) {
        // Every character found in kDeletedCharacters is dropped: "a b/c:d" becomes "abcd".
        if (kDeletedCharacters.find(c) == std::string_view::npos)
            cleaned.push_back(c);
    }
    return cleaned;
}

std::string ComposeReportFileName(std::string_view gridPart, std::string_view datePart,
                                  std::string_view recorderPart) {
    std::string joined;
    // A non-empty grid part already ends in "_". So "4711_", "2021-6-1" and "Meier" give
    // "4711_2021-6-1_Meier", while an empty grid part makes the name begin with the date.
    joined.append(gridPart).append(datePart).append("_").append(recorderPart);
    return CleanReportFileName(joined);
}

std::string GetReportFileName(const std::string& sampleKey) {
    std::array<std::string, 3> parts;
    {
        // The connection lives only in this block, so it goes out of scope before the name is
        // composed.
        const env::HostConnection host = env::OpenHostConnection();
        const auto queries = ReportHeaderQueries(host.db().GetDialect());
        for (std::size_t i = 0; i < queries.size(); ++i)
            parts[i] = host.db().QueryFirstRow(queries[i], {sampleKey}).at(0).TextOrEmpty();
    }
    return ComposeReportFileName(parts[0], parts[1], parts[2]);
}

}  // namespace tamsel::report
