// The corpus of elevation models and area shapefiles (tests/gis/corpus) through the altitude and
// area queries of the commands, with the real GDAL tools, and through the setup check: each
// gives what the table says, and the check says FEHLER exactly where a command cannot store an
// altitude or link an area for a point inside the data.
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "host/gisdata/gdal_tools.h"
#include "setupcheck/check_steps.h"
#include "tests/gis/corpus/gis_corpus.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

namespace tamsel::corpus {
namespace {
namespace fs = std::filesystem;
using setupcheck::CheckContext;
using setupcheck::CheckOptions;
using setupcheck::CheckReport;
using setupcheck::Verdict;

// Each test reads the shared corpus but writes its settings file into its own scoped home, and it
// counts dialogs through its own recorder.
class GisCorpus : public ::testing::Test {
protected:
    // The corpus that the test gis_corpus makes once for every test of the suite; made here
    // when the program runs by itself.
    static void SetUpTestSuite() {
        // The file of the last shapefile case is taken as the sign that the corpus already exists;
        // when it is missing, the whole folder is made here.
        if (!fs::exists(kCorpus / Shapefiles().back().file))
            MakeCorpus(kCorpus);
    }

    // Every path the commands and the check receive is built here, inside the corpus folder under
    // the build tree.
    static std::string PathOf(const std::string& file) { return (kCorpus / file).string(); }
    static inline const fs::path kCorpus = fs::path(TAMSEL_BINARY_DIR) / "gis-corpus";

    // The check's line for one setting, with only that setting in the settings file.
    setupcheck::CheckLine CheckLineFor(const std::string& iniText, bool elevation) const {
        // Each call overwrites the same settings file, so only the one section passed in is
        // visible to the check.
        const fs::path ini = home_.path() / "corpus.ini";
        test::WriteFile(ini, iniText);
        CheckOptions options;
        CheckReport report;
        CheckContext context(options, report);
        context.settingsFile = ini.string();
        // Both tools are marked usable, so the check goes on to the setting itself instead of
        // stopping at the tool lookup.
        context.gdalinfoUsable = true;
        context.ogrinfoUsable = true;
        if (elevation)
            setupcheck::CheckElevation(context);
        else
            setupcheck::CheckAdminAreas(context);
        EXPECT_FALSE(report.lines().empty());
        // An empty report has already failed the expectation above; a default line is returned so
        // that the caller never reads an element that does not exist.
        return report.lines().empty() ? setupcheck::CheckLine{} : report.lines().front();
    }

    test::ScopedHome home_;
    // Collects every dialog the commands show; tests compare its size before and after a query to
    // isolate that query's messages.
    test::DialogRecorder dialogs_;
};

// What the altitude query shows for an outcome, beyond the value it returns.
void ExpectMessage(const AltitudePoint& point, const std::string& command, const std::vector<port::Dialog>& shown) {
    // gtest streams the message only on failure, which happens only when shown is non-empty, so
    // front() is valid whenever it runs.
    if (point.outcome == AltitudeOutcome::Whole || point.outcome == AltitudeOutcome::NoOutput) {
        EXPECT_TRUE(shown.empty()) << shown.front().text;
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown.front().text;
    // A tool error shows this German prefix, then the exact command line, each ended by CRLF; the
    // command text comes from AltitudeCommand for the same point and file.
    const bool toolError = text.starts_with("Fehler in der Abfrage: \r\n" + command + "\r\n");
    switch (point.outcome) {
    case AltitudeOutcome::NoData:
        EXPECT_TRUE(text.starts_with("Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData "))
            << text;
        break;
    // float32_decimal reaches the first branch and int32_cm_fraction the second; either way the
    // stored text, such as "770.5", must appear in the message.
    case AltitudeOutcome::Decimal:
        // A decimal answer as the tool's error; a scaled one with the value it means.
        EXPECT_TRUE(toolError || text.find(" bedeutet " + point.stored + " m,") != std::string::npos) << text;
        EXPECT_NE(text.find(point.stored), std::string::npos) << text;
        break;
    case AltitudeOutcome::BadScale:
        EXPECT_TRUE(text.starts_with("Die Geotiff-Datei gibt für ihre Werte die Skalierung 0 an")) << text;
        break;
    // SeveralValues, ErrorText and any other outcome not handled above must be shown as the tool's
    // error.
    default:
        EXPECT_TRUE(toolError) << text;
    }
}

// Only a Whole outcome stores text; every other outcome must return an empty string and show the
// message that ExpectMessage expects.
TEST_F(GisCorpus, EachElevationModelGivesTheAltitudeItMeansOrSaysWhyNot) {
    for (const RasterCase& raster : Rasters()) {
        for (const AltitudePoint& point : raster.points) {
            SCOPED_TRACE(raster.file + " at " + point.lat + " " + point.lon);
            const std::size_t before = dialogs_.dialogs().size();
            const std::string stored = gis::QueryAltitude({point.lat, point.lon}, PathOf(raster.file));
            EXPECT_EQ(stored, point.outcome == AltitudeOutcome::Whole ? point.stored : "");
            // The slice holds only the dialogs added by this one query, counted from the size
            // recorded before it.
            const std::vector<port::Dialog> shown(dialogs_.dialogs().begin() + static_cast<long>(before),
                                                  dialogs_.dialogs().end());
            ExpectMessage(point, gis::AltitudeCommand({point.lat, point.lon}, PathOf(raster.file)), shown);
        }
    }
}

// Each model is checked alone, and the message id must match the table; the verdict must then
// agree with the points listed for that model.
TEST_F(GisCorpus, TheCheckSaysFehlerExactlyWhereTheAltitudeCommandStoresNothingInsideTheData) {
    for (const RasterCase& raster : Rasters()) {
        SCOPED_TRACE(raster.file);
        const setupcheck::CheckLine line =
            CheckLineFor("[Elevation]\r\nGeotiffPath=" + PathOf(raster.file) + "\r\n", true);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(raster.check)) << line.text;
        // The table agrees with itself: a fault where a point on data gives no altitude, or
        // where no point gives one.
        const auto outcome = [&](auto predicate) {
            return std::any_of(raster.points.begin(), raster.points.end(), predicate);
        };
        // A fault means some point yields neither Whole nor NoData, or no point yields Whole at
        // all. For example, all_nodata.tif lists only NoData and so must fail, while
        // nodata_text.tif lists Whole and NoData and must pass.
        const bool fails = outcome([](const AltitudePoint& point) {
            return point.outcome != AltitudeOutcome::Whole && point.outcome != AltitudeOutcome::NoData;
        }) || !outcome([](const AltitudePoint& point) { return point.outcome == AltitudeOutcome::Whole; });
        EXPECT_EQ(line.verdict == Verdict::Fault, fails) << line.text;
    }
}

// A point with error set must raise exactly one dialog with the tool's error prefix; every other
// point must raise none.
TEST_F(GisCorpus, EachShapefileGivesTheKeyOfTheAreaAtThePoint) {
    for (const ShapefileCase& shapefile : Shapefiles()) {
        for (const AreaPoint& point : shapefile.points) {
            SCOPED_TRACE(shapefile.file + " at " + point.lat + " " + point.lon);
            const std::size_t before = dialogs_.dialogs().size();
            EXPECT_EQ(gis::QueryAdminAreaKey({point.lat, point.lon}, PathOf(shapefile.file)), point.key);
            // This is an ASSERT, so back() below is read only when exactly one dialog was added.
            ASSERT_EQ(dialogs_.dialogs().size() - before, point.error ? 1u : 0u);
            if (point.error) {
                EXPECT_TRUE(dialogs_.dialogs().back().text.starts_with("Fehler in der Abfrage: \r\n"));
            }
        }
    }
}

// The verdict is a fault exactly when no listed point has a key, as with areas_25832.shp, whose
// degree queries fall outside its metre coordinates.
TEST_F(GisCorpus, TheCheckSaysFehlerExactlyWhereTheAreaCommandLinksNothing) {
    for (const ShapefileCase& shapefile : Shapefiles()) {
        SCOPED_TRACE(shapefile.file);
        const setupcheck::CheckLine line =
            CheckLineFor("[AdminArea]\r\nAdminAreaShapePath0=" + PathOf(shapefile.file) + "\r\n", false);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(shapefile.check)) << line.text;
        const bool links = std::any_of(shapefile.points.begin(), shapefile.points.end(),
                                       [](const AreaPoint& point) { return !point.key.empty(); });
        EXPECT_EQ(line.verdict == Verdict::Fault, !links) << line.text;
    }
}

}  // namespace
}  // namespace tamsel::corpus

namespace tamsel::corpus {
namespace {

// PROJ_DATA and PROJ_LIB pointing at a folder without proj.db for the test's duration, as on
// a machine where GDAL was installed without its PROJ data.
class WithoutProjData {
public:
    // Each variable's old value, or the fact that it was unset, is saved before it is pointed at
    // the empty temporary folder.
    WithoutProjData() {
        for (const char* name : {"PROJ_DATA", "PROJ_LIB"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, empty_.str().c_str(), 1);
        }
    }
    // Variables that were unset before are unset again rather than set to an empty string.
    ~WithoutProjData() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Copying is deleted, so the variables are restored exactly once, by the object that saved
    // them.
    WithoutProjData(const WithoutProjData&) = delete;
    WithoutProjData& operator=(const WithoutProjData&) = delete;

private:
    // A fresh temporary folder with no proj.db in it; it lives as long as the object.
    test::TempDir empty_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// utm32.tif is in EPSG:25832, so querying it in degrees needs PROJ's database. Without that
// database, the query stores nothing, shows one dialog naming proj.db, and the check reports
// ElevationNoProj.
TEST_F(GisCorpus, WithoutProjDataTheCommandShowsGdalsErrorAndTheCheckSaysSo) {
    const WithoutProjData withoutProj;
    const std::string raster = PathOf("utm32.tif");
    EXPECT_EQ(gis::QueryAltitude({"49.375", "6.725"}, raster), "");
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_NE(dialogs_.dialogs()[0].text.find("proj.db"), std::string::npos) << dialogs_.dialogs()[0].text;
    const setupcheck::CheckLine line = CheckLineFor("[Elevation]\r\nGeotiffPath=" + raster + "\r\n", true);
    EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(setupcheck::Msg::ElevationNoProj)) << line.text;
}

}  // namespace
}  // namespace tamsel::corpus

namespace tamsel::corpus {
namespace {

// The command lines of the guide's section on preparing elevation models and shapefiles, each
// split into its words.
std::vector<std::vector<std::string>> GuideConversionLines() {
    // The section runs from its heading to the next level-2 heading. Every line inside a fenced
    // block becomes one command, split on whitespace.
    const std::string guide = test::ReadFile(fs::path(TAMSEL_SOURCE_DIR) / "docs" / "Benutzerhandbuch.md");
    const std::size_t start = guide.find("### Höhenmodelle und Shapefiles vorbereiten");
    const std::size_t end = guide.find("\n## ", start);
    std::istringstream section(guide.substr(start, end - start));
    std::vector<std::vector<std::string>> commands;
    bool inBlock = false;
    for (std::string line; std::getline(section, line);) {
        // Each fence line opens or closes a block; the fence lines themselves are never taken as
        // commands.
        if (line.starts_with("```")) {
            inBlock = !inBlock;
        } else if (inBlock) {
            std::istringstream words(line);
            std::vector<std::string> command;
            for (std::string word; words >> word;)
                command.push_back(word);
            commands.push_back(command);
        }
    }
    return commands;
}

// Joins the words with single spaces, for example {"a", "b"} becomes "a b"; an empty list gives
// "".
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The command with its last two words (input and output file) replaced.
std::vector<std::string> WithFiles(std::vector<std::string> command, const std::string& in, const std::string& out,
                                   bool outputFirst) {
    // Expects at least two words. gdal_translate ends with input then output (outputFirst false);
    // ogr2ogr ends with output then input (true).
    command[command.size() - 2] = outputFirst ? out : in;
    command[command.size() - 1] = outputFirst ? in : out;
    return command;
}

// Both guide commands must appear word for word in the check's messages, and running them on the
// corpus must turn failing models into ones the check accepts.
TEST_F(GisCorpus, TheGuidesConversionLinesMakeModelsAndShapefilesWork) {
    const auto commands = GuideConversionLines();
    // The exact count and texts below pin the guide, so editing its commands makes this test fail.
    ASSERT_EQ(commands.size(), 2u);
    const std::vector<std::string>& translate = commands[0];
    const std::vector<std::string>& reproject = commands[1];
    ASSERT_EQ(Joined(translate), "gdal_translate -ot Int16 -unscale -a_nodata -32768 dgm.tif dgm_ganzzahlig.tif");
    ASSERT_EQ(Joined(reproject), "ogr2ogr -t_srs EPSG:4326 gemeinden_wgs84.shp gemeinden.shp");
    // The check's lines name the same commands, with the user's files.
    std::vector<std::string> quoted = translate;
    // The check quotes file names, so the guide's words are quoted the same way before searching
    // the filled message.
    quoted[quoted.size() - 2] = "\"dgm.tif\"";
    quoted[quoted.size() - 1] = "\"dgm_ganzzahlig.tif\"";
    EXPECT_NE(setupcheck::FillMessage(Msg::ElevationDecimal, {"dgm.tif", "", "", "", "", "dgm_ganzzahlig.tif"})
                  .find(Joined(quoted)),
              std::string::npos);
    quoted = reproject;
    quoted[quoted.size() - 2] = "\"gemeinden_wgs84.shp\"";
    quoted[quoted.size() - 1] = "\"gemeinden.shp\"";
    EXPECT_NE(setupcheck::FillMessage(Msg::ShapefileNotDegrees, {"", "gemeinden.shp", "", "gemeinden_wgs84.shp"})
                  .find(Joined(quoted)),
              std::string::npos);

    // Converted files go to a temporary folder, so the shared corpus is never changed.
    const test::TempDir converted;
    struct Model {
        std::string file;
        std::vector<AltitudePoint> points;
    };
    // Rounded to the nearest metre, scale applied, every kind of NoData kept as NoData.
    const Model models[] = {
        {"float32_decimal.tif", {{"49.375", "6.725", AltitudeOutcome::Whole, "770"},
                                 {"49.375", "6.775", AltitudeOutcome::Whole, "771"},
                                 {"49.375", "6.825", AltitudeOutcome::Whole, "-3"}}},
        {"int32_cm_fraction.tif", {{"49.375", "6.725", AltitudeOutcome::Whole, "771"},
                                   {"49.375", "6.775", AltitudeOutcome::NoData, ""},
                                   {"49.325", "6.825", AltitudeOutcome::Whole, "0"}}},
        {"float32_nan.tif", {{"49.375", "6.725", AltitudeOutcome::Whole, "412"},
                             {"49.375", "6.775", AltitudeOutcome::NoData, ""}}},
        {"float32_lowest.tif", {{"49.375", "6.775", AltitudeOutcome::NoData, ""}}},
    };
    for (const Model& model : models) {
        SCOPED_TRACE(model.file);
        const std::string out = (converted.path() / ("ganzzahlig_" + model.file)).string();
        // In the guide's command the input precedes the output, so outputFirst is false.
        gisdata::RunGdalTool(WithFiles(translate, PathOf(model.file), out, false));
        const setupcheck::CheckLine line = CheckLineFor("[Elevation]\r\nGeotiffPath=" + out + "\r\n", true);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(Msg::ElevationOk)) << line.text;
        for (const AltitudePoint& point : model.points) {
            // AskAltitude exposes the outcome and the tool's output; QueryAltitude must then store
            // the value only for Whole.
            const gis::AltitudeAnswer answer = gis::AskAltitude({point.lat, point.lon}, out);
            EXPECT_EQ(static_cast<int>(answer.outcome), static_cast<int>(point.outcome)) << answer.output;
            EXPECT_EQ(gis::QueryAltitude({point.lat, point.lon}, out),
                      point.outcome == AltitudeOutcome::Whole ? point.stored : "");
        }
    }

    const std::string areas = (converted.path() / "areas_wgs84.shp").string();
    // Reprojects the metre shapefile back to degrees; ogr2ogr names the output first.
    gisdata::RunGdalTool(WithFiles(reproject, PathOf("areas_25832.shp"), areas, true));
    const setupcheck::CheckLine line = CheckLineFor("[AdminArea]\r\nAdminAreaShapePath0=" + areas + "\r\n", false);
    EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(Msg::ShapefileOk)) << line.text;
    // The converted file must give the same keys at the same points as the degree original,
    // areas_4326.shp.
    const auto& original = *std::find_if(Shapefiles().begin(), Shapefiles().end(),
                                         [](const ShapefileCase& c) { return c.file == "areas_4326.shp"; });
    for (const AreaPoint& point : original.points)
        EXPECT_EQ(gis::QueryAdminAreaKey({point.lat, point.lon}, areas), point.key);
}

}  // namespace
}  // namespace tamsel::corpus
