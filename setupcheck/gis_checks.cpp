// The GDAL tools, the elevation raster with the altitude's measurement keys, and the
// administrative-area shapefiles: found, started and opened as the GIS commands do, through
// the add-in's own console tool runner.
#include "gis/tool_probes.h"
#include "platform/ports/console.h"
#include "platform/ports/files.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/tool_output.h"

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
    const std::string output = port::RunConsoleCommand(QuotedCommand("ogrinfo -ro -so -al", path), kToolFolder);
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
        context.report.Add(Msg::ShapefileNotDegrees, {key, path, layer.extentText});
        return;
    }
    context.report.Add(Msg::ShapefileOk, {key, path, layer.name, layer.featureCount});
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
        const std::string output = port::RunConsoleCommand(QuotedCommand("gdalinfo", path), kToolFolder);
        const RasterSummary raster = ReadRasterSummary(output);
        if (!raster.opened)
            context.report.Add(Msg::ElevationUnreadable, {path, FailureText(output)});
        else if (raster.bands != 1)
            context.report.Add(Msg::ElevationBands, {path, std::to_string(raster.bands)});
        else
            context.report.Add(Msg::ElevationOk, {path, raster.driver, raster.width, raster.height});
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
