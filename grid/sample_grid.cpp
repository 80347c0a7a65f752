#include "grid/sample_grid.h"

#include "environment/host_connection.h"
#include "environment/sample_lookups.h"
#include "environment/settings.h"
#include "grid/grid_codes.h"
#include "grid/grid_statements.h"
#include "grid/grid_transform.h"
#include "platform/ports/dialogs.h"

namespace tamsel::grid {
namespace {

bool HasPosition(double lat, double lon) {
    return lat != env::kMissingCoordinate && lon != env::kMissingCoordinate;
}

bool IsGridReference(const std::string& reference) {
    return reference.find("(QYX)") != std::string::npos || reference.find("(QQQ)") != std::string::npos;
}

// A computed code and the grid system it belongs to.
struct GridCode {
    std::string code;
    std::string system;
    std::string Reference() const { return code + " (" + system + ")"; }
};

// The code in the preferred grid system, read from the settings at every call; nullopt when
// the library is missing.
std::optional<GridCode> ComputeGridCode(double lat, double lon, const GeoDllFunctions& geoDll) {
    const std::optional<GeoPosition> position = TransformToGridDatum(lat, lon, geoDll);
    if (!position)
        return std::nullopt;
    if (env::ReadAddinSetting("GridSystem", "Preferred", "QQQ") == "QYX")
        return GridCode{GetGridCodeQYX(position->lat, position->lon), "QYX"};
    return GridCode{GetGridCodeQQQ(position->lat, position->lon), "QQQ"};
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
    const SampleGridOutcome outcome = AssignSampleGridQuietly(sampleKey, geoDll);
    if (outcome.kind == SampleGridOutcome::Kind::OutsideGrid)
        port::ShowMessage(OutsideGridMessage(outcome.gridSystem));
    return outcome.kind != SampleGridOutcome::Kind::LibraryMissing;
}

std::string OutsideGridMessage(const std::string& gridSystem) {
    return "Die Position der Aufnahme liegt außerhalb des Kartenblattrasters im Rastersystem " + gridSystem +
           ".\r\nRasterreferenz und Bemerkung der Aufnahme wurden nicht geändert.";
}

SampleGridOutcome AssignSampleGridQuietly(const std::string& sampleKey, const GeoDllFunctions& geoDll) {
    using Kind = SampleGridOutcome::Kind;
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
        const std::optional<GridCode> computed = ComputeGridCode(lat, lon, geoDll);
        if (!computed)
            return {Kind::LibraryMissing, std::string()};
        // The host's reference column holds 15 characters and cannot take the out-of-range
        // text with its system: the sample stays as it is, its comment too.
        if (computed->code == kOutOfRangeText)
            return {Kind::OutsideGrid, computed->system};
        gridReference = computed->Reference();
    }
    WriteSampleGridReference(gridReference, sampleKey);
    return {Kind::Done, std::string()};
}

std::optional<std::string> ComputeGridReference(double lat, double lon, const GeoDllFunctions& geoDll) {
    const std::optional<GridCode> computed = ComputeGridCode(lat, lon, geoDll);
    if (!computed)
        return std::nullopt;
    return computed->Reference();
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
    // The values are bound, never written into the text: on SQL Server a backslash before a
    // line break inside a literal would vanish, and a joined literal would be cut at 8,000 bytes.
    const db::Row current =
        connection.QueryFirstRow(std::string(kLockSampleReferenceAndComment.For(dialect)), {sampleKey});
    const std::string oldReference = current.at(0).TextOrEmpty();
    const std::string comment = current.at(1).TextOrEmpty();
    if (!oldReference.empty() && !IsGridReference(oldReference))
        connection.Execute(std::string(kUpdateSampleComment.For(dialect)),
                           {CommentWithOldReference(comment, oldReference), sampleKey});
    connection.Execute(std::string(kUpdateSampleReference.For(dialect)), {gridReference, sampleKey});
    transaction.Commit();
}

}  // namespace tamsel::grid
