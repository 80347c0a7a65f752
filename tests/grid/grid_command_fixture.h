// A host for the grid commands: a home with settings, a real SQLite host database with one
// survey, the host's settings object, the real geodetic library beside the program, and
// recorded message boxes.
#pragma once

#include "grid/geodll32.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::test {

inline constexpr const char* kSurveyKey = "TAMSEL00000000V1";
inline constexpr const char* kOtherSurveyKey = "TAMSEL00000000V2";
inline constexpr const char* kEmptySurveyKey = "TAMSEL00000000V3";

// A sample as the test stores it; nullopt stands for NULL.
struct GridSample {
    std::string key;
    std::optional<double> lat = std::nullopt;
    std::optional<double> lon = std::nullopt;
    std::optional<std::string> spatialRefSystem = std::nullopt;
    std::optional<std::string> spatialRef = std::nullopt;
    std::optional<std::string> reference = std::nullopt;
    std::optional<std::string> comment = std::nullopt;
    std::string surveyKey = kSurveyKey;
};

// The sample's reference and comment as stored ("NULL" for NULL).
struct StoredGrid {
    std::string reference;
    std::string comment;
    bool operator==(const StoredGrid&) const = default;
};

void PrintTo(const StoredGrid& stored, std::ostream* out);

class GridCommandTest : public ::testing::Test {
protected:
    GridCommandTest();

    void AddSample(const GridSample& sample) const;
    StoredGrid Stored(const std::string& sampleKey) const;
    // Every row of a query, each as its column texts ("NULL" for NULL) joined by "|".
    std::vector<std::string> Rows(const std::string& sql) const;
    void Execute(const std::string& sql) const;
    void Prefer(const std::string& gridSystem) const {
        home.WriteSettings("[GridSystem]\r\nPreferred=" + gridSystem + "\r\n");
    }

    ScopedHome home;
    const std::filesystem::path dbPath = home.path() / "host.sqlite";
    std::unique_ptr<hostdb::HostSettingsRegistration> registration;
    DialogRecorder dialogs;
    const grid::GeoDllFunctions library;
    const grid::GeoDllFunctions missingLibrary;
};

}  // namespace tamsel::test
