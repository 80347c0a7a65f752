#include "grid/sample_grid.h"

#include "environment/host_connection.h"
#include "environment/sample_lookups.h"
#include "environment/settings.h"
#include "grid/grid_codes.h"
#include "grid/grid_statements.h"
#include "grid/grid_transform.h"

namespace tamsel::grid {
namespace {

bool HasPosition(double lat, double lon) {
    return lat != env::kMissingCoordinate && lon != env::kMissingCoordinate;
}

bool IsGridReference(const std::string& reference) {
    return reference.find("(QYX)") != std::string::npos || reference.find("(QQQ)") != std::string::npos;
}

bool IsRtf(const std::string& comment) { return comment.compare(0, 5, "{\\rtf") == 0; }

// The comment with the old reference added: alone in an empty comment, before the closing
// brace of an RTF comment, on a line of its own otherwise. An RTF comment without any closing
// brace has nowhere to take it and is treated as plain text, so that its text stays.
std::string CommentWithOldReference(const std::string& comment, const std::string& oldReference) {
    if (comment.empty())
        return oldReference;
    const std::size_t lastBrace = comment.rfind('}');
    if (IsRtf(comment) && lastBrace != std::string::npos) {
        std::size_t end = lastBrace;
        while (end > 0 && static_cast<unsigned char>(comment[end - 1]) <= 32)
            --end;
        return comment.substr(0, end) + " Aufnahme-Nr.: " + oldReference + " \\par }";
    }
    return comment + "\r\nAufnahme-Nr.: " + oldReference;
}

}  // namespace

void AssignSampleGrid(const std::string& sampleKey) { AssignSampleGrid(sampleKey, GeoDll()); }

bool AssignSampleGrid(const std::string& sampleKey, const GeoDllFunctions& geoDll) {
    const double lat = env::GetSampleLat(sampleKey);
    const double lon = env::GetSampleLong(sampleKey);
    const std::string system = env::GetSampleDetails(sampleKey, "Spatial_Ref_System");
    const std::string spatialRef = env::GetSampleDetails(sampleKey, "Spatial_Ref");

    std::string gridReference;
    if (!HasPosition(lat, lon)) {
        // stays empty: WriteSampleGridReference writes nothing for such a sample
    } else if (system == "QYX") {
        gridReference = spatialRef + " (QYX)";
    } else if (system == "QQQ") {
        gridReference = spatialRef + " (QQQ)";
    } else {
        const std::optional<std::string> computed = ComputeGridReference(lat, lon, geoDll);
        if (!computed)
            return false;
        gridReference = *computed;
    }
    WriteSampleGridReference(gridReference, sampleKey);
    return true;
}

std::optional<std::string> ComputeGridReference(double lat, double lon, const GeoDllFunctions& geoDll) {
    const std::optional<GeoPosition> position = TransformToGridDatum(lat, lon, geoDll);
    if (!position)
        return std::nullopt;
    if (env::ReadAddinSetting("GridSystem", "Preferred", "QQQ") == "QYX")
        return GetGridCodeQYX(position->lat, position->lon) + " (QYX)";
    return GetGridCodeQQQ(position->lat, position->lon) + " (QQQ)";
}

void WriteSampleGridReference(const std::string& gridReference, const std::string& sampleKey) {
    // The host's procedure gives the old reference and the comment first, as it always has; a
    // sample it does not know fails here. What is decided on is read again under the write lock
    // below: another user may have changed both since.
    env::GetSampleDetails(sampleKey, "Sample_Reference");
    env::GetSampleDetails(sampleKey, "Comment");
    const double lat = env::GetSampleLat(sampleKey);
    const double lon = env::GetSampleLong(sampleKey);
    if (!HasPosition(lat, lon))
        return;

    env::HostConnection host = env::OpenHostConnection();
    db::Connection& connection = host.db();
    const db::Dialect dialect = connection.GetDialect();
    // Both or neither: a refused reference must not leave the old one appended to the comment,
    // or every retry would append it once more. And both from what the sample holds now: two
    // runs at once must not both append the reference the first one replaces.
    db::Transaction transaction(connection);
    const db::Row current =
        connection.QueryFirstRow(sql::Format(kLockSampleReferenceAndComment.For(dialect), {sampleKey}));
    const std::string oldReference = current.at(0).TextOrEmpty();
    const std::string comment = current.at(1).TextOrEmpty();
    if (!oldReference.empty() && !IsGridReference(oldReference))
        connection.Execute(sql::Format(dialect, kUpdateSampleComment.For(dialect),
                                       {CommentWithOldReference(comment, oldReference), sampleKey}));
    connection.Execute(sql::Format(dialect, kUpdateSampleReference.For(dialect), {gridReference, sampleKey}));
    transaction.Commit();
}

}  // namespace tamsel::grid
