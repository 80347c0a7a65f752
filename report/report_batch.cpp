#include "report/report_batch.h"

#include "report/report_batch_text.h"

#include <stdexcept>

namespace tamsel::report {

std::string ReportBatch(db::Dialect dialect, int speciesNameFlag) {
    if (speciesNameFlag != 0 && speciesNameFlag != 1)
        throw std::invalid_argument("speciesNameFlag must be 0 or 1");
    const std::string_view source =
        dialect == db::Dialect::TSql ? detail::kReportBatchTSql : detail::kReportBatchSQLite;
    constexpr std::string_view kFlag = "{FLAG}";

    std::string text;
    text.reserve(source.size() + source.size() / 16);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, kFlag.size(), kFlag) == 0) {
            text.push_back(speciesNameFlag == 0 ? '0' : '1');
            i += kFlag.size() - 1;
        } else if (source[i] == '\n') {
            text += "\r\n";
        } else {
            text.push_back(source[i]);
        }
    }
    return text;
}

}  // namespace tamsel::report
