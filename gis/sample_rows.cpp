#include "gis/sample_rows.h"

namespace tamsel::gis {

long long QueryCount(db::Connection& connection, const std::string& sql) {
    return connection.QueryFirstRow(sql).at(0).AsInteger();
}

void LockSample(db::Connection& connection, const std::string& sampleKey) {
    connection.QueryFirstRow(sql::Format(kLockSample.For(connection.GetDialect()), {sampleKey}));
}

std::string QuerySampleCustodian(db::Connection& connection, const std::string& sampleKey) {
    return connection.QueryFirstRow(sql::Format(kSampleCustodian.For(connection.GetDialect()), {sampleKey}))
        .at(0)
        .Text();
}

}  // namespace tamsel::gis
