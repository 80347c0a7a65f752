// The demo GIS data fits the demo database: both commands find a value and the right areas for
// its samples.
#include "gis/admin_areas.h"
#include "gis/altitude.h"
#include "host/gisdata/demo_gis_data.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/database.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel::test {
namespace {

// Demo GIS files go on the home's C: drive, settings point at them as "C:\GIS", and a demo
// database is created. Members are built before the constructor body, so the registration exists
// before the database does.
class DemoGisData : public ::testing::Test {
protected:
    DemoGisData() {
        gisdata::CreateDemoGisData(home.Drive('c') / "GIS");
        home.WriteSettings(gisdata::DemoGisSettings("C:\\GIS"));
        hostdb::CreateDemoDatabase(dbPath);
    }
    // Each query opens a fresh connection. The appended text begins with "--", an SQL line
    // comment, so the statement itself is unchanged.
    std::vector<std::string> Column(const std::string& sql) const {
        return db::OpenConnection(hostdb::HostConnectionString(dbPath))->QueryKeyColumn(sql + " -- :keyvalue", "");
    }
    ScopedHome home;
    // dbPath is built from home, so home must stay declared above it. registration must stay below
    // both.
    const std::string dbPath = (home.path() / "demo.sqlite").string();
    hostdb::HostSettingsRegistration registration{{hostdb::HostConnectionString(dbPath), hostdb::kDemoUserKey}};
    DialogRecorder dialogs;
};

// The expected altitudes are the demo raster's values at each sample. Sample 5 is left out because
// it has no coordinates.
TEST_F(DemoGisData, GivesEveryDemoSampleWithCoordinatesAnAltitude) {
    const std::pair<const char*, const char*> samples[] = {
        {"TAMSEL0000000001", "770"}, {"TAMSEL0000000002", "905"}, {"TAMSEL0000000003", "810"},
        {"TAMSEL0000000004", "21"},  {"TAMSEL0000000006", "720"}, {"TAMSEL0000000007", "695"},
    };
    for (const auto& [sample, altitude] : samples) {
        // The Yes is queued for a question about replacing an altitude that is already stored. The
        // check below requires that every dialog shown was a question, never a message.
        dialogs.QueueAnswer(port::DialogAnswer::Yes);  // where the demo has entered one already
        gis::AssignAltitude(sample);
        // Exactly one value for the altitude qualifier shows that an old altitude was replaced,
        // not added beside it.
        EXPECT_EQ(Column("SELECT DATA FROM SAMPLE_DATA WHERE SAMPLE_KEY = '" + std::string(sample) +
                         "' AND MEASUREMENT_QUALIFIER_KEY = 'NBNSYS0000000003'"),
                  std::vector<std::string>{altitude})
            << sample;
    }
    for (const auto& dialog : dialogs.dialogs())
        EXPECT_EQ(dialog.kind, port::DialogKind::Question) << dialog.text;
}

TEST_F(DemoGisData, LinksTheDemoSamplesToTheirAreas) {
    // The expected keys are listed in sorted order because the query orders by Admin_Area_Key.
    // Sample 1 already had its links, so assigning again must not duplicate them.
    const std::pair<const char*, std::vector<std::string>> samples[] = {
        {"TAMSEL0000000001", {"TAMSEL0000000001", "TAMSEL0000000006"}},  // linked already
        {"TAMSEL0000000002", {"TAMSEL0000000002", "TAMSEL0000000007"}},
        {"TAMSEL0000000003", {"TAMSEL0000000002", "TAMSEL0000000007"}},
        {"TAMSEL0000000004", {"TAMSEL0000000003"}},
        {"TAMSEL0000000006", {"TAMSEL0000000004", "TAMSEL0000000008"}},
        {"TAMSEL0000000007", {"TAMSEL0000000005", "TAMSEL0000000008"}},
    };
    for (const auto& [sample, areas] : samples) {
        gis::AssignAdminAreas(sample);
        EXPECT_EQ(Column("SELECT Admin_Area_Key FROM Sample_Admin_Areas WHERE Sample_Key = '" + std::string(sample) +
                         "' ORDER BY Admin_Area_Key"),
                  areas)
            << sample;
    }
    // The text after << is only evaluated when the expectation fails, that is when a dialog
    // exists, so at(0) has a line to return.
    EXPECT_TRUE(dialogs.dialogs().empty()) << dialogs.Lines().at(0);
    gis::AssignAdminAreas("TAMSEL0000000005");  // no coordinates
    // A sample without coordinates produces one message dialog and no links.
    EXPECT_EQ(dialogs.Lines(),
              std::vector<std::string>{"message: Keine passenden Einträge in der Tabelle \"Admin Area\" gefunden"});
}

}  // namespace
}  // namespace tamsel::test
