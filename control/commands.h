// The commands behind the toolbar's buttons. The control runs them through this interface so
// that a test can see which command a click would run, with which key and flag.
#pragma once

#include <string>

namespace tamsel::control {

class Commands {
public:
    virtual ~Commands() = default;
    virtual void CreateSampleReport(const std::string& sampleKey, int speciesNameFlag) = 0;
    virtual void AssignSampleGrid(const std::string& sampleKey) = 0;
    virtual void AssignSurveyGrid(const std::string& surveyKey) = 0;
    virtual void AssignAltitude(const std::string& sampleKey) = 0;
    virtual void AssignAdminAreas(const std::string& sampleKey) = 0;
};

// The real commands of the add-in.
Commands& AddinCommands();

}  // namespace tamsel::control
