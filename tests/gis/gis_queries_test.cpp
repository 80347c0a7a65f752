// The altitude and area queries against the real tools and files made by GDAL's own tools.
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "gis/number_format.h"
#include "host/gisdata/area_shapefile.h"
#include "host/gisdata/elevation_raster.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tamsel::gis {
namespace {
namespace fs = std::filesystem;
using gisdata::CellCentre;
using gisdata::RasterKind;

// The cell centre goes through MakeLatLong, so the query gets the coordinate text that formatting
// produces, not hand-written text.
TLatLong Centre(int column, int row) {
    const auto point = CellCentre(column, row);
    return MakeLatLong(point.latitude, point.longitude);
}

// This builds the dialog text expected when a tool prints something other than an answer: a
// header, the command line, a lead-in, and the tool's raw output, separated by CRLF.
std::string ErrorMessage(const std::string& command, const std::string& output) {
    return "Fehler in der Abfrage: \r\n" + command + "\r\nDie Fehlermeldung der GDAL lautet:\r\n" + output;
}

// Each test gets a fresh home with a whole-number raster. raster is the Windows path the query
// receives for the file made through Drive('c').
class AltitudeQueryOnRaster : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home.Drive('c') / "gis");
        gisdata::MakeElevationRaster(home.Drive('c') / "gis" / "dem.tif", RasterKind::WholeNumbers);
    }
    test::ScopedHome home;
    test::DialogRecorder dialogs;
    const std::string raster = R"(C:\gis\dem.tif)";
};

TEST_F(AltitudeQueryOnRaster, GivesTheWholeNumberAtThePoint) {
    struct Case {
        int column, row;
        const char* expected;
    };
    // Whole-number cells are picked to cover a positive value, a negative value, zero and a
    // seven-digit value. (column, row) is mapped to its centre by Centre.
    for (const Case c : {Case{0, 0, "412"}, Case{2, 0, "-3"}, Case{3, 1, "0"}, Case{3, 2, "1234567"}}) {
        EXPECT_EQ(QueryAltitude(Centre(c.column, c.row), raster), c.expected);
    }
    // a whole-number coordinate is passed as it is
    EXPECT_EQ(QueryAltitude({"49.3", "6.8"}, raster), "250");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(AltitudeQueryOnRaster, SaysNothingForAPointOffTheRaster) {
    // A point east of the raster and an absurd coordinate both give an empty answer with no
    // dialog, unlike the NoData cell.
    EXPECT_EQ(QueryAltitude({"49", "8"}, raster), "");
    EXPECT_EQ(QueryAltitude(MakeLatLong(-1000, -1000), raster), "");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(AltitudeQueryOnRaster, TreatsTheNoDataValueAsNoAltitude) {
    // Cell (1,1) holds the NoData value. The answer is empty, as it is off the raster, but here
    // one dialog explains why.
    EXPECT_EQ(QueryAltitude(Centre(1, 1), raster), "");
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text,
              "Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData -9999).\n\r"
              "Es wurde keine Höhe gespeichert.");
}

TEST_F(AltitudeQueryOnRaster, ShowsAnythingButAWholeNumberWithTheCommand) {
    const fs::path folder = home.Drive('c') / "gis";
    gisdata::MakeElevationRaster(folder / "fractions.tif", RasterKind::Fractions);
    gisdata::MakeElevationRaster(folder / "bands.tif", RasterKind::TwoBands);
    struct Case {
        std::string raster;
        std::string output;  // "" for: any text beginning with ERROR
    };
    // Fractions and two bands produce output that is not one whole number, so that output is shown
    // verbatim. A missing file's error text comes from GDAL, so only its start is compared.
    const Case cases[] = {
        {R"(C:\gis\fractions.tif)", "412.5\r\n"},
        {R"(C:\gis\bands.tif)", "412\r\n412\r\n"},
        {R"(C:\gis\missing.tif)", ""},
    };
    for (const auto& c : cases) {
        // Dialogs are checked on a recorder made for this case, so the count of one applies to
        // each case separately.
        test::DialogRecorder recorder;
        const TLatLong point = Centre(0, 0);
        EXPECT_EQ(QueryAltitude(point, c.raster), "") << c.raster;
        ASSERT_EQ(recorder.dialogs().size(), 1u) << c.raster;
        const std::string& text = recorder.dialogs()[0].text;
        // The command is rebuilt with AltitudeCommand, so the expected text matches the exact line
        // the query ran.
        const std::string command = AltitudeCommand(point, c.raster);
        if (!c.output.empty()) {
            EXPECT_EQ(text, ErrorMessage(command, c.output));
        } else {
            EXPECT_TRUE(text.starts_with(ErrorMessage(command, "ERROR"))) << text;
        }
    }
}

TEST_F(AltitudeQueryOnRaster, ReadsRastersInFoldersWithAwkwardNames) {
    // The names hold an ampersand, a non-ASCII letter, shell characters, backquotes and a percent
    // reference. Cell (1,0) must still give 415, so each path must reach the tool as a literal
    // name.
    for (const std::string folder : {"Höhe & Co", "$HOME; `id` 'x'", "a%PATH%b"}) {
        fs::create_directories(home.Drive('c') / folder);
        gisdata::MakeElevationRaster(home.Drive('c') / folder / "dem.tif", RasterKind::WholeNumbers);
        EXPECT_EQ(QueryAltitude(Centre(1, 0), "C:\\" + folder + "\\dem.tif"), "415") << folder;
    }
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(AltitudeQueryOnRaster, AQuoteInThePathEndsInTheErrorMessageNotInAnotherFile) {
    fs::create_directories(home.Drive('c') / "a\"b");
    gisdata::MakeElevationRaster(home.Drive('c') / "a\"b" / "dem.tif", RasterKind::WholeNumbers);
    // The quote closes the quoted path early, so the tool reports an error. The answer stays empty
    // instead of coming from some other file.
    EXPECT_EQ(QueryAltitude(Centre(0, 0), R"(C:\a"b\dem.tif)"), "");
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("ERROR"), std::string::npos);
}

class AdminAreaQueryOnShapefiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        // two neighbours sharing the edge at 6.80 east
        gisdata::MakeAreaShapefile(folder / "gemeinden.shp",
                                   {{"Nordheim", "AREA000000000001", 6.70, 49.30, 6.80, 49.40},
                                    {"Südheim", "AREA000000000002", 6.80, 49.30, 6.90, 49.40}});
        // two overlapping districts, the eastern one first
        gisdata::MakeAreaShapefile(folder / "kreise.shp",
                                   {{"Kreis Ost", "AREA00000000000E", 6.75, 49.25, 6.90, 49.40},
                                    {"Kreis West", "AREA00000000000W", 6.70, 49.25, 6.85, 49.40}});
        // Polygons lie west of Greenwich, across the equator, around 7 east, and one has quotes in
        // both its name and its key.
        gisdata::MakeAreaShapefile(folder / "world.shp",
                                   {{"West", "WEST", -7.60, 49.30, -7.40, 49.40},
                                    {"Equator", "EQUATOR", 0.0, -1.0, 1.0, 1.0},
                                    {"Seven", "SEVEN", 6.95, 49.30, 7.05, 49.40},
                                    {"O'Brien \"Dorf\"", "KEY'1", 20.0, 40.0, 21.0, 41.0}});
        // The last argument false makes a file whose table lacks aa_key, as ShowsTheToolsErrorLine
        // relies on. The key argument is empty.
        gisdata::MakeAreaShapefile(folder / "nokey.shp", {{"Nordheim", "", 6.70, 49.30, 6.80, 49.40}}, false);
    }
    test::ScopedHome home;
    test::DialogRecorder dialogs;
    const fs::path folder = home.Drive('c') / "gis";
};

TEST_F(AdminAreaQueryOnShapefiles, GivesTheKeyOfTheFirstPolygonAtThePoint) {
    struct Case {
        TLatLong point;
        const char* file;
        const char* key;
    };
    const Case cases[] = {
        {{"49.35", "6.75"}, "gemeinden", "AREA000000000001"},
        {{"49.35", "6.85"}, "gemeinden", "AREA000000000002"},
        {{"49.35", "6.8"}, "gemeinden", "AREA000000000001"},  // on the shared edge: the first of the two
        {{"49.35", "6.95"}, "gemeinden", ""},
        {{"49.35", "6.8"}, "kreise", "AREA00000000000E"},  // in both: the first of the two
        {{"49.35", "6.72"}, "kreise", "AREA00000000000W"},
        {{"49.35", "-7.5"}, "world", "WEST"},
        {{"49.35", "7"}, "world", "SEVEN"},
        {MakeLatLong(0.000001, 0.5), "world", "EQUATOR"},
        {{"40.5", "20.5"}, "world", "KEY'1"},
        {MakeLatLong(-1000, -1000), "world", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QueryAdminAreaKey(c.point, std::string("C:\\gis\\") + c.file + ".shp"), c.key)
            << c.point.Lat << " " << c.point.Long << " in " << c.file;
    }
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(AdminAreaQueryOnShapefiles, ShowsTheToolsErrorLine) {
    const TLatLong point{"49.35", "6.75"};
    const std::string path = R"(C:\gis\nokey.shp)";
    // Without aa_key the answer is empty, and the dialog shows the tool's single error line with
    // the command.
    EXPECT_EQ(QueryAdminAreaKey(point, path), "");
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text,
              ErrorMessage(AdminAreaCommand(point, path), "ERROR 1: Unrecognized field name aa_key."));
}

TEST_F(AdminAreaQueryOnShapefiles, AnUnreadableFileGivesNoKey) {
    EXPECT_EQ(QueryAdminAreaKey({"49.35", "6.75"}, R"(C:\gis\missing.shp)"), "");
    // A directory named like a shapefile gives no key, just as a missing file does. Dialogs are
    // not checked in this test.
    fs::create_directories(folder / "folder.shp");
    EXPECT_EQ(QueryAdminAreaKey({"49.35", "6.75"}, R"(C:\gis\folder.shp)"), "");
}

TEST_F(AdminAreaQueryOnShapefiles, ReadsShapefilesInFoldersWithAwkwardNames) {
    // An ampersand, a non-ASCII letter and shell characters in the folder name must not keep the
    // key from being read.
    for (const std::string name : {"Gemeinde & Höhe", "$HOME; `id` 'x'"}) {
        fs::create_directories(folder / name);
        gisdata::MakeAreaShapefile(folder / name / "gemeinden.shp",
                                   {{"Nordheim", "AREA000000000001", 6.70, 49.30, 6.80, 49.40}});
        EXPECT_EQ(QueryAdminAreaKey({"49.35", "6.75"}, "C:\\gis\\" + name + "\\gemeinden.shp"), "AREA000000000001");
    }
    EXPECT_TRUE(dialogs.dialogs().empty());
}

}  // namespace
}  // namespace tamsel::gis
