// The grid button on a survey: every sample of the survey, after one question.
#pragma once

#include "grid/geodll32.h"

#include <string>

namespace tamsel::grid {

// The command for a survey, with the process's geodetic library.
void AssignSurveyGrid(const std::string& surveyKey);

// The same with the given library. A missing library ends the run at the first sample that
// needs the transformation, after one message. Samples outside the sheet grid are left as they
// are and named together in one message at the end; any other failure ends the run.
void AssignSurveyGrid(const std::string& surveyKey, const GeoDllFunctions& geoDll);

}  // namespace tamsel::grid
