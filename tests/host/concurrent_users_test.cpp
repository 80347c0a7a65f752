// Several users on one home at once: three real tamsel-host processes press the same button for
// the same survey or sample, or register the module, at the same moment, a few rounds in a row.
// Afterwards the home holds exactly what one press leaves.
#include "host/hostdb/host_database.h"
#include "platform/ports/database.h"
#include "tests/host/host_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;

constexpr int kUsers = 3;
constexpr int kRounds = 2;

// The demo home's survey of two samples (TAMSEL0000000006 and 7), a sample with an altitude, and
// a sample whose position lies in the demo's area shapefiles.
constexpr const char* kSurvey = "TAMSEL0000000003";
constexpr const char* kAltitudeSample = "TAMSEL0000000001";
constexpr const char* kAreaSample = "TAMSEL0000000004";

// Every run ended well and showed no error.
void ExpectAllWell(const std::vector<HostRun>& runs, int round) {
    for (const HostRun& run : runs) {
        EXPECT_EQ(run.status, 0) << "round " << round << ":\n" << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << "round " << round << ":\n" << run.output;
    }
}

// One demo home for the suite: making it runs the demo once.
class ConcurrentUsers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new TempDir;
        const HostRun demo = RunHost({"--home", home_->str(), "demo"});
        ASSERT_EQ(demo.status, 0) << demo.output;
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }

    static std::vector<std::string> Host(std::vector<std::string> steps) {
        steps.insert(steps.begin(), {"--home", home_->str()});
        return steps;
    }
    static std::unique_ptr<db::Connection> Database() {
        return db::OpenConnection(hostdb::HostConnectionString((home_->path() / "recorder.sqlite").string()));
    }
    // The first column of every row of a query.
    static std::vector<std::string> Column(const std::string& sql) { return Database()->QueryKeyColumn(sql, ""); }

    static TempDir* home_;
};
TempDir* ConcurrentUsers::home_ = nullptr;

// The grid button on a survey, three times at once: each old reference reaches its comment once.
// The survey gets many more samples like its own, so that the three runs' loops meet often.
TEST_F(ConcurrentUsers, GridRunsOnOneSurveyAppendEachOldReferenceOnce) {
    constexpr int kExtraSamples = 30;
    std::string copies = "CREATE TEMP TABLE copy AS SELECT * FROM SAMPLE WHERE SAMPLE_KEY = 'TAMSEL0000000007';";
    for (int i = 10; i < 10 + kExtraSamples; ++i)
        copies += "UPDATE copy SET SAMPLE_KEY = 'TAMSELGRID0000" + std::to_string(i) +
                  "'; INSERT INTO SAMPLE SELECT * FROM copy;";
    Database()->Execute(copies);
    const std::string samples = "SAMPLE_KEY = 'TAMSEL0000000007' OR SAMPLE_KEY LIKE 'TAMSELGRID%'";
    for (int round = 0; round < kRounds; ++round) {
        Database()->Execute("UPDATE SAMPLE SET SAMPLE_REFERENCE = 'R6', COMMENT = 'K6' WHERE " + samples + ";"
                            "UPDATE SAMPLE SET SAMPLE_REFERENCE = 'R7', COMMENT = NULL "
                            "WHERE SAMPLE_KEY = 'TAMSEL0000000006'");
        ExpectAllWell(RunHostsTogether(Host({"select", "SURVEY", kSurvey, "click", "SpeedButton4"}), kUsers), round);
        EXPECT_EQ(Column("SELECT SAMPLE_REFERENCE || '|' || coalesce(COMMENT, 'NULL') FROM SAMPLE "
                         "WHERE SAMPLE_KEY = 'TAMSEL0000000006'"),
                  std::vector<std::string>{"7722/223 (QQQ)|R7"})
            << "round " << round;
        EXPECT_EQ(Column("SELECT SAMPLE_REFERENCE || '|' || COMMENT FROM SAMPLE WHERE " + samples +
                         " GROUP BY 1"),
                  std::vector<std::string>{"7722/421 (QQQ)|K6\r\nAufnahme-Nr.: R6"})
            << "round " << round;
    }
}

// The altitude button on a sample without an altitude, three times at once, leaves one row; so
// do three users who each answer yes to replacing it.
TEST_F(ConcurrentUsers, AltitudeRunsOnOneSampleLeaveOneRow) {
    const std::string altitudes =
        "SELECT DATA FROM SAMPLE_DATA WHERE SAMPLE_KEY = '" + std::string(kAltitudeSample) +
        "' AND MEASUREMENT_QUALIFIER_KEY = 'NBNSYS0000000003' AND MEASUREMENT_UNIT_KEY = 'NBNSYS0000000001'";
    const std::string others = "SELECT count(*) FROM SAMPLE_DATA WHERE MEASUREMENT_QUALIFIER_KEY <> 'NBNSYS0000000003'";
    const std::vector<std::string> othersBefore = Column(others);
    for (int round = 0; round < kRounds; ++round) {
        Database()->Execute("DELETE FROM SAMPLE_DATA WHERE SAMPLE_KEY = '" + std::string(kAltitudeSample) +
                            "' AND MEASUREMENT_QUALIFIER_KEY = 'NBNSYS0000000003'");
        ExpectAllWell(
            RunHostsTogether(Host({"select", "SAMPLE", kAltitudeSample, "click", "SpeedButton6"}), kUsers), round);
        EXPECT_EQ(Column(altitudes), std::vector<std::string>{"770"}) << "round " << round;

        std::vector<std::string> replace = {"--answer", "yes"};
        for (const std::string& word : Host({"select", "SAMPLE", kAltitudeSample, "click", "SpeedButton6"}))
            replace.push_back(word);
        ExpectAllWell(RunHostsTogether(replace, kUsers), round);
        EXPECT_EQ(Column(altitudes), std::vector<std::string>{"770"}) << "round " << round << ", replacing";
    }
    EXPECT_EQ(Column(others), othersBefore) << "the sample's other measurements stay";
}

// The area button on a sample, three times at once, links it to each area once.
TEST_F(ConcurrentUsers, AreaRunsOnOneSampleLinkEachAreaOnce) {
    const std::string links = "SELECT Admin_Area_Key FROM Sample_Admin_Areas WHERE Sample_Key = '" +
                              std::string(kAreaSample) + "' ORDER BY Admin_Area_Key";
    const std::string unlink = "DELETE FROM Sample_Admin_Areas WHERE Sample_Key = '" + std::string(kAreaSample) + "'";
    const std::vector<std::string> press = Host({"select", "SAMPLE", kAreaSample, "click", "SpeedButton7"});
    Database()->Execute(unlink);
    ExpectAllWell({RunHost(press)}, -1);
    const std::vector<std::string> once = Column(links);
    ASSERT_FALSE(once.empty());
    for (int round = 0; round < kRounds; ++round) {
        Database()->Execute(unlink);
        ExpectAllWell(RunHostsTogether(press, kUsers), round);
        EXPECT_EQ(Column(links), once) << "round " << round;
    }
}

// Three registrations at once keep every key, as one registration writes them; three
// unregistrations at once on a home that had no registry leave none.
TEST(ConcurrentRegistrations, KeepEveryKeyAndLeaveNoFileBehind) {
    TempDir single;
    ASSERT_EQ(RunHost({"--home", single.str(), "register"}).status, 0);
    const std::string registered = ReadFile(single.path() / "registry.reg");
    for (int round = 0; round < kRounds; ++round) {
        TempDir home;
        ExpectAllWell(RunHostsTogether({"--home", home.str(), "register"}, kUsers), round);
        EXPECT_EQ(ReadFile(home.path() / "registry.reg"), registered) << "round " << round;
        ExpectAllWell(RunHostsTogether({"--home", home.str(), "unregister"}, kUsers), round);
        EXPECT_FALSE(fs::exists(home.path() / "registry.reg")) << "round " << round;
        for (const auto& entry : fs::directory_iterator(home.path()))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

// tamsel-host register and unregister fail with a status and a message that says why.
TEST(HostRegistration, FailsWithAStatusAndAReadableMessage) {
    TempDir home;
    fs::create_directories(home.path() / "registry.reg");
    for (const char* step : {"register", "unregister"}) {
        const HostRun run = RunHost({"--home", home.str(), step});
        EXPECT_NE(run.status, 0) << step;
        EXPECT_NE(run.output.find("Die Registrierungsdatei " + (home.path() / "registry.reg").string() +
                                  " ist keine Datei"),
                  std::string::npos)
            << run.output;
    }
}

}  // namespace
}  // namespace tamsel::test
