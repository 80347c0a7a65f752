#include "grid/survey_grid.h"

#include "environment/host_connection.h"
#include "grid/grid_statements.h"
#include "grid/sample_grid.h"
#include "platform/ports/dialogs.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tamsel::grid {
namespace {

constexpr const char* kQuestion =
    "Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\n\r"
    "des aktuell ausgewählten Projektes die Rasterreferenzen \n\r"
    "im Feld Raster-Ref. Das kann einige Zeit dauern.\n\r"
    "Möchten Sie damit fortfahren?";

// The message names this many samples at most; the count covers them all.
constexpr std::size_t kNamedSamples = 25;

// A sample the run left because its position lies outside the sheet grid.
struct LeftSample {
    std::string key;
    std::string gridSystem;
};

// The survey's sample keys in the order the query gives them; nullopt once a connection or
// query error has been shown. The connection is released before the caller asks anything.
std::optional<std::vector<std::string>> ReadSurveySampleKeys(const std::string& surveyKey) {
    std::optional<env::HostConnection> host = env::OpenHostConnectionGuarded();
    if (!host)
        return std::nullopt;
    return env::RunKeyQuery(host->db(), std::string(kSurveySampleKeys.For(host->db().GetDialect())),
                            surveyKey);
}

// "Location, date" as far as the sample has them, else its key.
std::string SampleLabel(db::Connection& connection, const std::string& sampleKey) {
    const db::Row row = connection.QueryFirstRow(std::string(kSampleLabel.For(connection.GetDialect())), {sampleKey});
    std::string label;
    for (const db::Field& field : row) {
        const std::string part = field.TextOrEmpty();
        if (part.empty())
            continue;
        label += (label.empty() ? "" : ", ") + part;
    }
    return label.empty() ? sampleKey : label;
}

// One message for every sample the run left: how many, in which grid system, and by what the
// user finds them in the host.
std::string LeftSamplesMessage(db::Connection& connection, const std::vector<LeftSample>& left) {
    std::vector<std::string> systems;
    for (const LeftSample& sample : left) {
        if (std::find(systems.begin(), systems.end(), sample.gridSystem) == systems.end())
            systems.push_back(sample.gridSystem);
    }
    std::string systemText;
    for (const std::string& system : systems)
        systemText += (systemText.empty() ? "" : " bzw. ") + system;
    const bool one = left.size() == 1;
    std::string text = std::to_string(left.size()) + (one ? " Aufnahme liegt" : " Aufnahmen liegen") +
                       " außerhalb des Kartenblattrasters im Rastersystem " + systemText + ".\r\n" +
                       (one ? "Ihre Rasterreferenz und ihre Bemerkung wurden" : "Ihre Rasterreferenzen und Bemerkungen wurden") +
                       " nicht geändert:";
    for (std::size_t i = 0; i < left.size() && i < kNamedSamples; ++i)
        text += "\r\n" + SampleLabel(connection, left[i].key);
    if (left.size() > kNamedSamples)
        text += "\r\n… und " + std::to_string(left.size() - kNamedSamples) + " weitere";
    return text;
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
    // A sample outside the sheet grid does not stop the run: it is left as it is and named at
    // the end. Any other failure ends the run.
    std::vector<LeftSample> left;
    for (const std::string& sampleKey : *sampleKeys) {
        const SampleGridOutcome outcome = AssignSampleGridQuietly(sampleKey, geoDll);
        if (outcome.kind == SampleGridOutcome::Kind::LibraryMissing)
            return;
        if (outcome.kind == SampleGridOutcome::Kind::OutsideGrid)
            left.push_back({sampleKey, outcome.gridSystem});
    }
    if (left.empty())
        return;
    std::string message;
    {
        // Released before the message waits for the user.
        const env::HostConnection host = env::OpenHostConnection();
        message = LeftSamplesMessage(host.db(), left);
    }
    port::ShowMessage(message);
}

}  // namespace tamsel::grid
