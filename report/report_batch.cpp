/*
 * Builds the text of the report batch that is sent to the database. It chooses the dialect's
 * template and replaces its markers in one left-to-right pass. It then turns every LF into CR LF.
 */
#include "report/report_batch.h"

#include "report/report_batch_text.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tamsel::report {

namespace {

struct Substitution {
    std::string_view marker;
    std::string text;
};

}  // namespace

std::string ReportBatch(db::Dialect dialect, int speciesNameFlag) {
    if (speciesNameFlag != 0 && speciesNameFlag != 1)
        throw std::invalid_argument("speciesNameFlag must be 0 or 1");
    const std::string_view source =
        dialect == db::Dialect::TSql ? detail::kReportBatchTSql : detail::kReportBatchSQLite;
    // The sort-key marker occurs only in the SQLite template. In the T-SQL one, only {FLAG} is
    // found.
    const Substitution substitutions[] = {
        {"{FLAG}", speciesNameFlag == 0 ? "0" : "1"},
        {"{NAME_SORT_KEY_UPDATES}", detail::HostSortKeyUpdates("TOC_RESULTS", "SORT_KEY", "TAXON_NAME")},
    };

    std::string substituted;
    substituted.reserve(source.size() + substitutions[1].text.size());
    for (std::size_t i = 0; i < source.size();) {
        // At each position the first marker that matches there wins. Replaced text is never
        // scanned again, so a marker inside a substitution stays as written.
        const auto* match = std::find_if(std::begin(substitutions), std::end(substitutions), [&](const auto& s) {
            return source.compare(i, s.marker.size(), s.marker) == 0;
        });
        if (match != std::end(substitutions)) {
            substituted += match->text;
            i += match->marker.size();
        } else {
            substituted.push_back(source[i++]);
        }
    }

    // The batch is sent with CR LF between its lines.
    std::string text;
    // The reserve allows one extra CR per 16 characters; a text with more lines simply grows.
    text.reserve(substituted.size() + substituted.size() / 16);
    for (const char c : substituted) {
        if (c == '\n')
            text += "\r\n";
        else
            text.push_back(c);
    }
    return text;
}

}  // namespace tamsel::report
