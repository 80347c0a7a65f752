// Lookups on one sample: each opens a short connection of its own and releases it at once.
#include "environment/sample_lookups.h"

#include "environment/host_connection.h"
#include "environment/sample_statements.h"

#include <array>
#include <string_view>
#include <utility>

namespace tamsel::env {

namespace {

db::Row FirstRow(const sql::Statement& statement, const std::string& sampleKey) {
    const HostConnection host = OpenHostConnection();
    return host.db().QueryFirstRow(std::string(statement.For(host.db().GetDialect())), {sampleKey});
}

double Coordinate(const sql::Statement& statement, const std::string& sampleKey) {
    const db::Row row = FirstRow(statement, sampleKey);
    if (row.empty())
        throw db::DatabaseError("The coordinate query gave no column");
    return row[0].IsNull() ? kMissingCoordinate : row[0].AsDouble();
}

// The fields of the host's sample details that the commands read, by column position.
constexpr std::array<std::pair<std::string_view, std::size_t>, 5> kDetailColumns{{
    {"Location", 2},
    {"Spatial_Ref", 7},
    {"Spatial_Ref_System", 8},
    {"Sample_Reference", 14},
    {"Comment", 15},
}};

}  // namespace

double GetSampleLat(const std::string& sampleKey) { return Coordinate(kSampleLatStatement, sampleKey); }

double GetSampleLong(const std::string& sampleKey) { return Coordinate(kSampleLongStatement, sampleKey); }

std::string GetSampleDetails(const std::string& sampleKey, const std::string& fieldName) {
    // The row is read even for a name outside the table: a key of no sample fails either way.
    const db::Row row = FirstRow(kSampleDetailsStatement, sampleKey);
    for (const auto& [name, column] : kDetailColumns) {
        if (name == fieldName) {
            if (column >= row.size())
                throw db::DatabaseError("The sample details have no column " + std::to_string(column));
            return row[column].TextOrEmpty();
        }
    }
    return std::string();
}

}  // namespace tamsel::env
