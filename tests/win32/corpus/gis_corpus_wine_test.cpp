// The corpus of elevation models and area shapefiles (tests/gis/corpus, made on Linux by
// make_gis_corpus into C:\GIS\corpus of the prefix) through the commands' queries and the setup
// check under Wine: the console runner runs the GDAL stand-ins through cmd.exe, and each answer
// must mean what the table says, as on Linux (where every point of the table is asked).
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "setupcheck/check_steps.h"
#include "tests/gis/corpus/gis_corpus.h"

#include "tests/win32/tools_on_path.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fstream>
#include <string>

namespace tamsel::corpus {
namespace {

const std::string kFolder = "C:\\GIS\\corpus\\";

using test::ToolsOnPath;

// The check's first line with only the given settings.
setupcheck::CheckLine CheckLineFor(const std::string& iniText, bool elevation) {
    const std::string ini = kFolder + "check.ini";
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << iniText;
    setupcheck::CheckOptions options;
    setupcheck::CheckReport report;
    setupcheck::CheckContext context(options, report);
    context.settingsFile = ini;
    context.gdalinfoUsable = true;
    context.ogrinfoUsable = true;
    if (elevation)
        setupcheck::CheckElevation(context);
    else
        setupcheck::CheckAdminAreas(context);
    ::DeleteFileA(ini.c_str());
    EXPECT_FALSE(report.lines().empty());
    return report.lines().empty() ? setupcheck::CheckLine{} : report.lines().front();
}

TEST(GisCorpusUnderWine, EachElevationModelMeansWhatTheTableSaysToTheCommandAndTheCheck) {
    ASSERT_NE(::GetFileAttributesA((kFolder + "int16_m.tif").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the corpus is made by the test wine_gis_data";
    const ToolsOnPath tools;
    for (const RasterCase& raster : Rasters()) {
        // The first point of each model: the judgement is the same code on both platforms, and
        // each tool run through the stand-ins costs a Linux and a Windows process start.
        for (const AltitudePoint& point : {raster.points.front()}) {
            SCOPED_TRACE(raster.file + " at " + point.lat + " " + point.lon);
            const gis::AltitudeAnswer answer = gis::AskAltitude({point.lat, point.lon}, kFolder + raster.file);
            EXPECT_EQ(static_cast<int>(answer.outcome), static_cast<int>(point.outcome)) << answer.output;
            if (point.outcome == AltitudeOutcome::Whole || point.outcome == AltitudeOutcome::Decimal)
                EXPECT_EQ(answer.meant, point.stored);
        }
        SCOPED_TRACE(raster.file);
        const setupcheck::CheckLine line = CheckLineFor("[Elevation]\r\nGeotiffPath=" + kFolder + raster.file + "\r\n", true);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(raster.check)) << line.text;
    }
}

TEST(GisCorpusUnderWine, EachShapefileGivesItsKeyToTheCommandAndItsLineInTheCheck) {
    const ToolsOnPath tools;
    for (const ShapefileCase& shapefile : Shapefiles()) {
        for (const AreaPoint& point : {shapefile.points.front()}) {
            SCOPED_TRACE(shapefile.file + " at " + point.lat + " " + point.lon);
            const gis::AreaAnswer answer = gis::AskAdminArea({point.lat, point.lon}, kFolder + shapefile.file);
            EXPECT_EQ(answer.key, point.key) << answer.output;
            // The stand-in hands on the tool's standard output before its standard error, so an
            // error line that the tool writes before its output comes second here.
            if (shapefile.file != "truncated.shp")
                EXPECT_EQ(!answer.errorLine.empty(), point.error) << answer.output;
        }
        SCOPED_TRACE(shapefile.file);
        const setupcheck::CheckLine line =
            CheckLineFor("[AdminArea]\r\nAdminAreaShapePath0=" + kFolder + shapefile.file + "\r\n", false);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(shapefile.check)) << line.text;
    }
}

}  // namespace
}  // namespace tamsel::corpus
