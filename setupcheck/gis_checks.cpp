// The GDAL tools, the elevation raster with the altitude's measurement keys, and the
// administrative-area shapefiles: found, started and opened as the GIS commands do, through
// the add-in's own console tool runner.
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "gis/number_format.h"
#include "gis/tool_probes.h"
#include "platform/ports/console.h"
#include "platform/ports/files.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/tool_output.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamsel::setupcheck {
namespace {

// Every tool runs where the commands run theirs.
const char* const kToolFolder = "C:\\";

// A command with a quoted file, in one more pair of quotes, as the GIS commands pass theirs.
std::string QuotedCommand(const std::string& toolAndOptions, const std::string& file) {
    return "\"" + toolAndOptions + " \"" + file + "\"\"";
}

// The file beside path with suffix added to its name and the given extension
// (D:\gis\dgm.tif, "_ganzzahlig", ".tif" gives D:\gis\dgm_ganzzahlig.tif).
std::string SiblingPath(const std::string& path, const std::string& suffix, const std::string& extension) {
    const std::size_t folderEnd = path.find_last_of("\\/:");
    const std::size_t dot = path.rfind('.');
    const std::size_t stemEnd = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd)
                                    ? dot
                                    : path.size();
    return path.substr(0, stemEnd) + suffix + extension;
}

// Checks one tool; true when it starts, names its GDAL version and passes the probe, if any.
bool CheckTool(CheckContext& context, const std::string& name, bool (*probe)()) {
    const std::string program = FindToolProgram(name);
    const std::string version = FirstLine(port::RunConsoleCommand(name + " --version", kToolFolder));
    const std::string where = program.empty() ? std::string("PATH") : program;
    if (version.rfind("GDAL ", 0) != 0) {
        if (program.empty())
            context.report.Add(Msg::ToolMissing, {name});
        else if (version.empty())
            context.report.Add(Msg::ToolSilent, {name, program});
        else
            context.report.Add(Msg::ToolNoVersion, {name, program, version});
        return false;
    }
    if (probe != nullptr && !probe()) {
        context.report.Add(Msg::ToolNoUsage, {name, where});
        return false;
    }
    context.report.Add(Msg::ToolFound, {name, version, where});
    return true;
}

void CheckMeasurementSettings(CheckContext& context) {
    if (context.geotiffPath.empty()) {
        context.report.Add(Msg::MeasurementUnneeded);
        return;
    }
    // Read as the altitude command reads them: not trimmed beyond what the reader does.
    context.unitKey = context.Setting("Measurement", "MeasurementUnitKey", "");
    context.qualifierKey = context.Setting("Measurement", "MeasurementQualifierKey", "");
    if (context.unitKey.empty() && context.qualifierKey.empty())
        context.report.Add(Msg::MeasurementBothMissing);
    else if (context.unitKey.empty())
        context.report.Add(Msg::MeasurementUnitMissing);
    else if (context.qualifierKey.empty())
        context.report.Add(Msg::MeasurementQualifierMissing);
    else
        context.report.Add(Msg::MeasurementSet, {context.unitKey, context.qualifierKey});
}

void CheckShapefile(CheckContext& context, const std::string& key, const std::string& path) {
    if (!port::FileExists(path)) {
        context.report.Add(Msg::ShapefileMissing, {key, path});
        return;
    }
    if (!context.ogrinfoUsable) {
        context.report.Add(Msg::ShapefileUnchecked, {key, path});
        return;
    }
    // The layer's description with its first feature, whose geometry gives a point inside.
    const std::string output = port::RunConsoleCommand(QuotedCommand("ogrinfo -ro -al -fid 0", path), kToolFolder);
    const LayerSummary layer = ReadLayerSummary(output);
    if (!layer.opened) {
        context.report.Add(Msg::ShapefileUnreadable, {key, path, FailureText(output)});
        return;
    }
    const bool hasName = HasField(layer, "item_name");
    const bool hasKey = HasField(layer, "aa_key");
    if (!hasName || !hasKey) {
        const std::string missing = !hasName && !hasKey ? "die Felder item_name und aa_key"
                                    : hasKey            ? "das Feld item_name"
                                                        : "das Feld aa_key";
        context.report.Add(Msg::ShapefileNoField, {key, path, missing});
        return;
    }
    if (layer.extent && !ExtentInDegrees(*layer.extent)) {
        context.report.Add(Msg::ShapefileNotDegrees, {key, path, layer.extentText, SiblingPath(path, "_wgs84", ".shp")});
        return;
    }
    // The command itself, as the area button runs it, at a point inside the first area.
    const std::optional<LonLat> inside = PointInFirstPolygon(output);
    if (!inside) {
        // A file cut short opens, but its geometry does not read.
        if (FailureText(output).starts_with("ERROR"))
            context.report.Add(Msg::ShapefileUnreadable, {key, path, FailureText(output)});
        else
            context.report.Add(Msg::ShapefileNoPolygon, {key, path});
        return;
    }
    const gis::TLatLong point = gis::MakeLatLong(inside->lat, inside->lon);
    const gis::AreaAnswer answer = gis::AskAdminArea(point, path);
    if (!answer.errorLine.empty())
        context.report.Add(Msg::ShapefileToolError, {key, path, point.Lat, point.Long, answer.errorLine});
    else if (answer.key.empty())
        context.report.Add(Msg::ShapefileNoKey, {key, path, point.Lat, point.Long});
    else
        context.report.Add(Msg::ShapefileOk,
                           {key, path, layer.name, layer.featureCount, point.Lat, point.Long, answer.key});
}

// The altitude command at points inside the raster, judged by the command's own rules: the
// first point where the raster has a value decides. Points on NoData cells are passed over.
void CheckElevationAnswers(CheckContext& context, const std::string& path, const std::string& description,
                           const RasterSummary& raster) {
    using gis::AltitudeOutcome;
    const std::vector<LonLat> points = PointsInsideRaster(description);
    std::optional<gis::AltitudeAnswer> noData;
    std::optional<gis::TLatLong> silentAt;
    for (const LonLat& inside : points) {
        if (silentAt)
            break;
        const gis::TLatLong point = gis::MakeLatLong(inside.lat, inside.lon);
        std::string command = gis::AltitudeCommand(point, path);
        std::string output = port::RunConsoleCommand(command, kToolFolder);
        // gdalinfo's answer is at hand: the command asks the same.
        const gis::AltitudeAnswer answer =
            gis::JudgeAltitude(std::move(command), std::move(output), [&] { return description; });
        switch (answer.outcome) {
        case AltitudeOutcome::NoData:
            noData = answer;
            continue;
        case AltitudeOutcome::NoOutput:
            // Silence inside the raster's own corners: the position cannot be converted into
            // the raster's coordinates, anywhere.
            silentAt = point;
            break;
        case AltitudeOutcome::Whole:
            context.report.Add(Msg::ElevationOk, {path, raster.driver, raster.width, raster.height, point.Lat,
                                                  point.Long, answer.value, answer.meant});
            return;
        case AltitudeOutcome::Decimal:
            context.report.Add(Msg::ElevationDecimal, {path, point.Lat, point.Long, answer.value, answer.meant,
                                                       SiblingPath(path, "_ganzzahlig", ".tif")});
            return;
        case AltitudeOutcome::BadScale:
            context.report.Add(Msg::ElevationBadScale, {path, answer.band.scale, answer.band.offset});
            return;
        case AltitudeOutcome::SeveralValues:
            context.report.Add(Msg::ElevationBands, {path, std::to_string(raster.bands)});
            return;
        case AltitudeOutcome::ErrorText:
            if (answer.output.find("proj.db") != std::string::npos)
                context.report.Add(Msg::ElevationNoProj, {path, FailureText(answer.output)});
            else
                context.report.Add(Msg::ElevationToolError, {path, point.Lat, point.Long, FailureText(answer.output)});
            return;
        }
    }
    if (silentAt)
        context.report.Add(Msg::ElevationNoAnswer,
                           {path, silentAt->Lat, silentAt->Long, SiblingPath(path, "_mit_koordinatensystem", ".tif")});
    else if (noData)
        context.report.Add(Msg::ElevationOnlyNoData, {path, std::to_string(points.size()), noData->value});
    else
        context.report.Add(Msg::ElevationUnreadable, {path, FirstLine(description)});
}

}  // namespace

void CheckTools(CheckContext& context) {
    context.gdalinfoUsable = CheckTool(context, "gdalinfo", &gis::IsGdalInfoAvailable);
    CheckTool(context, "gdallocationinfo", nullptr);
    context.ogrinfoUsable = CheckTool(context, "ogrinfo", &gis::IsOgrInfoAvailable);
}

void CheckElevation(CheckContext& context) {
    context.geotiffPath = context.Setting("Elevation", "GeotiffPath", "");
    const std::string& path = context.geotiffPath;
    if (path.empty()) {
        context.report.Add(Msg::ElevationUnset);
    } else if (!port::FileExists(path)) {
        context.report.Add(Msg::ElevationMissing, {path});
    } else if (!context.gdalinfoUsable) {
        context.report.Add(Msg::ElevationUnchecked, {path});
    } else {
        const std::string output = port::RunConsoleCommand(gis::BandInfoCommand(path), kToolFolder);
        const RasterSummary raster = ReadRasterSummary(output);
        if (!raster.opened)
            context.report.Add(Msg::ElevationUnreadable, {path, FailureText(output)});
        else if (raster.bands != 1)
            context.report.Add(Msg::ElevationBands, {path, std::to_string(raster.bands)});
        else
            CheckElevationAnswers(context, path, output, raster);
    }
    CheckMeasurementSettings(context);
}

void CheckAdminAreas(CheckContext& context) {
    // All ten keys, in order, as the area command reads them.
    std::vector<std::pair<std::string, std::string>> configured;
    for (int index = 0; index <= 9; ++index) {
        const std::string key = "AdminAreaShapePath" + std::to_string(index);
        const std::string path = context.Setting("AdminArea", key, "");
        if (!path.empty())
            configured.emplace_back(key, path);
    }
    if (configured.empty()) {
        context.report.Add(Msg::AdminAreaUnset);
        return;
    }
    // The area button follows AdminAreaShapePath0 alone.
    if (configured.front().first != "AdminAreaShapePath0")
        context.report.Add(Msg::AdminAreaFirstUnset, {configured.front().first});
    for (const auto& [key, path] : configured)
        CheckShapefile(context, key, path);
}

}  // namespace tamsel::setupcheck
