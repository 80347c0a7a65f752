// The corpus of elevation models and area shapefiles (tests/gis/corpus) through the altitude and
// area queries of the commands, with the real GDAL tools, and through the setup check: each
// gives what the table says, and the check says FEHLER exactly where a command cannot store an
// altitude or link an area for a point inside the data.
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "setupcheck/check_steps.h"
#include "tests/gis/corpus/gis_corpus.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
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

class GisCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<test::TempDir>();
        MakeCorpus(folder_->path());
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::string PathOf(const std::string& file) { return (folder_->path() / file).string(); }

    // The check's line for one setting, with only that setting in the settings file.
    setupcheck::CheckLine CheckLineFor(const std::string& iniText, bool elevation) const {
        const fs::path ini = home_.path() / "corpus.ini";
        test::WriteFile(ini, iniText);
        CheckOptions options;
        CheckReport report;
        CheckContext context(options, report);
        context.settingsFile = ini.string();
        context.gdalinfoUsable = true;
        context.ogrinfoUsable = true;
        if (elevation)
            setupcheck::CheckElevation(context);
        else
            setupcheck::CheckAdminAreas(context);
        EXPECT_FALSE(report.lines().empty());
        return report.lines().empty() ? setupcheck::CheckLine{} : report.lines().front();
    }

    test::ScopedHome home_;
    test::DialogRecorder dialogs_;
    static std::unique_ptr<test::TempDir> folder_;
};
std::unique_ptr<test::TempDir> GisCorpus::folder_;

// What the altitude query shows for an outcome, beyond the value it returns.
void ExpectMessage(const AltitudePoint& point, const std::string& command, const std::vector<port::Dialog>& shown) {
    if (point.outcome == AltitudeOutcome::Whole || point.outcome == AltitudeOutcome::NoOutput) {
        EXPECT_TRUE(shown.empty()) << shown.front().text;
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown.front().text;
    const bool toolError = text.starts_with("Fehler in der Abfrage: \r\n" + command + "\r\n");
    switch (point.outcome) {
    case AltitudeOutcome::NoData:
        EXPECT_TRUE(text.starts_with("Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData "))
            << text;
        break;
    case AltitudeOutcome::Decimal:
        // A decimal answer as the tool's error; a scaled one with the value it means.
        EXPECT_TRUE(toolError || text.find(" bedeutet " + point.stored + " m,") != std::string::npos) << text;
        EXPECT_NE(text.find(point.stored), std::string::npos) << text;
        break;
    case AltitudeOutcome::BadScale:
        EXPECT_TRUE(text.starts_with("Die Geotiff-Datei gibt für ihre Werte die Skalierung 0 an")) << text;
        break;
    default:
        EXPECT_TRUE(toolError) << text;
    }
}

TEST_F(GisCorpus, EachElevationModelGivesTheAltitudeItMeansOrSaysWhyNot) {
    for (const RasterCase& raster : Rasters()) {
        for (const AltitudePoint& point : raster.points) {
            SCOPED_TRACE(raster.file + " at " + point.lat + " " + point.lon);
            const std::size_t before = dialogs_.dialogs().size();
            const std::string stored = gis::QueryAltitude({point.lat, point.lon}, PathOf(raster.file));
            EXPECT_EQ(stored, point.outcome == AltitudeOutcome::Whole ? point.stored : "");
            const std::vector<port::Dialog> shown(dialogs_.dialogs().begin() + static_cast<long>(before),
                                                  dialogs_.dialogs().end());
            ExpectMessage(point, gis::AltitudeCommand({point.lat, point.lon}, PathOf(raster.file)), shown);
        }
    }
}

TEST_F(GisCorpus, TheCheckSaysFehlerExactlyWhereTheAltitudeCommandStoresNothingInsideTheData) {
    for (const RasterCase& raster : Rasters()) {
        SCOPED_TRACE(raster.file);
        const setupcheck::CheckLine line =
            CheckLineFor("[Elevation]\r\nGeotiffPath=" + PathOf(raster.file) + "\r\n", true);
        EXPECT_EQ(static_cast<int>(line.id), static_cast<int>(raster.check)) << line.text;
        // The table agrees with itself: a fault where a point on data gives no altitude.
        const bool fails = std::any_of(raster.points.begin(), raster.points.end(), [](const AltitudePoint& point) {
            return point.outcome != AltitudeOutcome::Whole && point.outcome != AltitudeOutcome::NoData;
        });
        EXPECT_EQ(line.verdict == Verdict::Fault, fails) << line.text;
    }
}

TEST_F(GisCorpus, EachShapefileGivesTheKeyOfTheAreaAtThePoint) {
    for (const ShapefileCase& shapefile : Shapefiles()) {
        for (const AreaPoint& point : shapefile.points) {
            SCOPED_TRACE(shapefile.file + " at " + point.lat + " " + point.lon);
            const std::size_t before = dialogs_.dialogs().size();
            EXPECT_EQ(gis::QueryAdminAreaKey({point.lat, point.lon}, PathOf(shapefile.file)), point.key);
            ASSERT_EQ(dialogs_.dialogs().size() - before, point.error ? 1u : 0u);
            if (point.error)
                EXPECT_TRUE(dialogs_.dialogs().back().text.starts_with("Fehler in der Abfrage: \r\n"));
        }
    }
}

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
    WithoutProjData() {
        for (const char* name : {"PROJ_DATA", "PROJ_LIB"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, empty_.str().c_str(), 1);
        }
    }
    ~WithoutProjData() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    WithoutProjData(const WithoutProjData&) = delete;
    WithoutProjData& operator=(const WithoutProjData&) = delete;

private:
    test::TempDir empty_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
