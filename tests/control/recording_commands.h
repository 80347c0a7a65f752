// Records which command a click runs, with which key and flag.
#pragma once

#include "control/commands.h"

#include <string>
#include <vector>

namespace tamsel::test {

// Each override appends one line, "<command> <key>", to runs, with the flag appended for
// CreateSampleReport. Tests compare the whole sequence of runs with expected strings, and no real
// work is done.
class RecordingCommands final : public control::Commands {
public:
    void CreateSampleReport(const std::string& key, int flag) override {
        runs.push_back("CreateSampleReport " + key + " " + std::to_string(flag));
    }
    void AssignSampleGrid(const std::string& key) override { runs.push_back("AssignSampleGrid " + key); }
    void AssignSurveyGrid(const std::string& key) override { runs.push_back("AssignSurveyGrid " + key); }
    void AssignAltitude(const std::string& key) override { runs.push_back("AssignAltitude " + key); }
    void AssignAdminAreas(const std::string& key) override { runs.push_back("AssignAdminAreas " + key); }

    std::vector<std::string> runs;
};

}  // namespace tamsel::test
