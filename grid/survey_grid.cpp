#include "grid/survey_grid.h"

#include "environment/host_connection.h"
#include "grid/grid_statements.h"
#include "grid/sample_grid.h"
#include "platform/ports/dialogs.h"

#include <optional>
#include <vector>

namespace tamsel::grid {
namespace {

constexpr const char* kQuestion =
    "Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\n\r"
    "des aktuell ausgewählten Projektes die Rasterreferenzen \n\r"
    "im Feld Raster-Ref. Das kann einige Zeit dauern.\n\r"
    "Möchten Sie damit fortfahren?";

// The survey's sample keys in the order the query gives them; nullopt once a connection or
// query error has been shown. The connection is released before the caller asks anything.
std::optional<std::vector<std::string>> ReadSurveySampleKeys(const std::string& surveyKey) {
    std::optional<env::HostConnection> host = env::OpenHostConnectionGuarded();
    if (!host)
        return std::nullopt;
    return env::RunKeyQuery(host->db(), std::string(kSurveySampleKeys.For(host->db().GetDialect())),
                            surveyKey);
}

}  // namespace

void AssignSurveyGrid(const std::string& surveyKey) { AssignSurveyGrid(surveyKey, GeoDll()); }

void AssignSurveyGrid(const std::string& surveyKey, const GeoDllFunctions& geoDll) {
    const std::optional<std::vector<std::string>> sampleKeys = ReadSurveySampleKeys(surveyKey);
    if (!sampleKeys)
        return;
    if (port::AskQuestion(kQuestion, "Frage", port::DialogButtons::YesNoCancel, port::DialogAnswer::Yes) !=
        port::DialogAnswer::Yes)
        return;
    for (const std::string& sampleKey : *sampleKeys) {
        if (!AssignSampleGrid(sampleKey, geoDll))
            return;
    }
}

}  // namespace tamsel::grid
