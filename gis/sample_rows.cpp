/*
 * Runs the reads that the commands make, choosing each statement's text for the connection's
 * dialect and taking the first column of the first row.
 */
#include "gis/sample_rows.h"

namespace tamsel::gis {

long long QueryCount(db::Connection& connection, const sql::Statement& statement, const db::Parameters& values) {
    return connection.QueryFirstRow(std::string(statement.For(connection.GetDialect())), values).at(0).AsInteger();
}

void LockSample(db::Connection& connection, const std::string& sampleKey) {
    // The row is discarded; the read matters only for the lock it takes.
    connection.QueryFirstRow(std::string(kLockSample.For(connection.GetDialect())), {sampleKey});
}

std::string QuerySampleCustodian(db::Connection& connection, const std::string& sampleKey) {
    return connection.QueryFirstRow(std::string(kSampleCustodian.For(connection.GetDialect())), {sampleKey})
        .at(0)
        .Text();
}

}  // namespace tamsel::gis
