// The toolbar's commands, as the subsystems implement them.
#include "control/commands.h"

#include "gis/admin_areas.h"
#include "gis/altitude.h"
#include "grid/sample_grid.h"
#include "grid/survey_grid.h"
#include "report/sample_report.h"

namespace tamsel::control {
namespace {

// Each override hands its key to the subsystem function of the same name unchanged, and for the
// report the flag as well. No override checks its arguments or catches what the call throws.
class AddinCommandSet final : public Commands {
public:
    void CreateSampleReport(const std::string& sampleKey, int speciesNameFlag) override {
        report::CreateSampleReport(sampleKey, speciesNameFlag);
    }
    void AssignSampleGrid(const std::string& sampleKey) override { grid::AssignSampleGrid(sampleKey); }
    void AssignSurveyGrid(const std::string& surveyKey) override { grid::AssignSurveyGrid(surveyKey); }
    void AssignAltitude(const std::string& sampleKey) override { gis::AssignAltitude(sampleKey); }
    void AssignAdminAreas(const std::string& sampleKey) override { gis::AssignAdminAreas(sampleKey); }
};

}  // namespace

// The set is a function-local static: it is built on the first call, and every caller gets that
// same object for the rest of the program.
Commands& AddinCommands() {
    static AddinCommandSet commands;
    return commands;
}

}  // namespace tamsel::control
