// A host for the GIS commands: a home with settings, a real SQLite host database with a few
// samples and areas, the host's settings object, GIS files made by GDAL, recorded dialogs.
#pragma once

#include "host/gisdata/area_shapefile.h"
#include "host/gisdata/elevation_raster.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/database.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tamsel::test {

inline constexpr const char* kUserKey = "TAMSEL0000000001";
inline constexpr const char* kUnitKey = "NBNSYS0000000001";       // m
inline constexpr const char* kQualifierKey = "NBNSYS0000000003";  // über NN

// The samples: on the raster cell holding 412, on the NoData cell, without coordinates, with
// no custodian, and with a custodian holding a quote (on the cell holding -3).
inline constexpr const char* kSampleOn412 = "TAMSEL00000000S1";
inline constexpr const char* kSampleOnNoData = "TAMSEL00000000S2";
inline constexpr const char* kSampleNowhere = "TAMSEL00000000S3";
inline constexpr const char* kSampleNoCustodian = "TAMSEL00000000S4";
inline constexpr const char* kSampleQuoteCustodian = "TAMSEL00000000S5";

// The areas the host knows; the quote key is 16 characters like every key.
inline constexpr const char* kNordheim = "AREA000000000001";
inline constexpr const char* kSuedheim = "AREA000000000002";
inline constexpr const char* kKreisWest = "AREA00000000000W";
inline constexpr const char* kQuoteArea = "AREA0000000'0003";

// Sets PATH for the life of the object.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedSearchPath() { ::setenv("PATH", old_.c_str(), 1); }
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    std::string old_;
};

class GisCommandTest : public ::testing::Test {
protected:
    GisCommandTest() {
        hostdb::CreateHostDatabase(dbPath.string());
        Execute(SampleSql());
        registration = std::make_unique<hostdb::HostSettingsRegistration>(
            hostdb::HostSettingsOptions{hostdb::HostConnectionString(dbPath.string()), kUserKey});
        std::filesystem::create_directories(home.Drive('c') / "gis");
    }

    // Every statement on a connection of the test's own.
    void Execute(const std::string& sql) const {
        db::OpenConnection(hostdb::HostConnectionString(dbPath.string()))->Execute(sql);
    }
    // Every row of a query, each as its column texts ("NULL" for NULL) joined by "|".
    std::vector<std::string> Rows(const std::string& sql) const;
    std::string Value(const std::string& sql) const { return Rows(sql).at(0); }

    static std::string SampleSql();

    // A host that answers GetNewKey and GetCurrentUser from a connection of its own: each call
    // takes the database's write lock there (no busy wait) and reads the command's tables. A
    // call made while the command holds its write lock cannot; its error is recorded.
    void UseHostWithItsOwnConnection();
    std::vector<std::string> hostCallFailures;
    int hostCalls = 0;

    ScopedHome home;
    const std::filesystem::path dbPath = home.path() / "host.sqlite";
    std::unique_ptr<hostdb::HostSettingsRegistration> registration;
    DialogRecorder dialogs;
};

}  // namespace tamsel::test
