// The grid button on a survey of 10,000 samples in the SQLite host database, next to its floor:
// the same coordinate reads and reference updates over one connection, each update committed
// on its own as the command commits each sample.
#include "environment/host_connection.h"
#include "environment/sql_text.h"
#include "grid/geodll32.h"
#include "grid/grid_codes.h"
#include "grid/grid_statements.h"
#include "grid/grid_transform.h"
#include "grid/survey_grid.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/database.h"
#include "platform/ports/library.h"
#include "platform/sqlite/connection_pool.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tamsel;

constexpr int kSamples = 10000;
constexpr const char* kSurveyKey = "TAMSEL00000000V1";
const std::string kAudit = "'TAMSEL0000000001', '2024-05-01 10:00:00.000'";

// A home with a host database holding one survey of kSamples samples spread over Germany,
// without old references, so that every run does the same work.
class SurveyHost {
public:
    SurveyHost() {
        hostdb::CreateHostDatabase(dbPath.string());
        std::string sql = "BEGIN;\n"
                          "INSERT INTO SURVEY (SURVEY_KEY, ITEM_NAME, FROM_VAGUE_DATE_TYPE, RUN_BY, SURVEY_MEDIA_KEY, "
                          "SURVEY_TYPE_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES ('TAMSEL00000000V1', 'Raster', "
                          "'U', 'TAMSEL0000000001', 'NBNSYS0000000001', 'NBNSYS0000000001', " + kAudit +
                          ", 'TAMSEL00');\n"
                          "INSERT INTO SURVEY_EVENT (SURVEY_EVENT_KEY, VAGUE_DATE_TYPE, SURVEY_KEY, ENTERED_BY, "
                          "ENTRY_DATE, CUSTODIAN) VALUES ('TAMSEL00000000E1', 'U', 'TAMSEL00000000V1', " + kAudit +
                          ", 'TAMSEL00');\n";
        for (int i = 0; i < kSamples; ++i) {
            char row[400];
            std::snprintf(row, sizeof row,
                          "INSERT INTO SAMPLE (SAMPLE_KEY, VAGUE_DATE_TYPE, LAT, LONG, SAMPLE_TYPE_KEY, "
                          "SURVEY_EVENT_KEY, ENTERED_BY, ENTRY_DATE, CUSTODIAN) VALUES ('TAMSEL00S%07d', 'U', "
                          "%.5f, %.5f, 'NBNSYS0000000001', 'TAMSEL00000000E1', %s, 'TAMSEL00');\n",
                          i, 47.3 + (i % 97) * 0.07, 6.0 + (i % 89) * 0.1, kAudit.c_str());
            sql += row;
        }
        sql += "COMMIT;\n";
        db::OpenConnection(hostdb::HostConnectionString(dbPath.string()))->Execute(sql);
        registration = std::make_unique<hostdb::HostSettingsRegistration>(
            hostdb::HostSettingsOptions{hostdb::HostConnectionString(dbPath.string()), hostdb::kDemoUserKey});
    }

    test::ScopedHome home;
    const std::filesystem::path dbPath = home.path() / "host.sqlite";
    std::unique_ptr<hostdb::HostSettingsRegistration> registration;
    test::DialogRecorder dialogs;  // the question takes its default, Yes
    const grid::GeoDllFunctions library = grid::LoadGeoDll(port::LibraryFileName("GeoDLL32"));
};

void BM_SurveyGridCommand(benchmark::State& state) {
    SurveyHost host;
    for (auto _ : state)
        grid::AssignSurveyGrid(kSurveyKey, host.library);
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SurveyGridCommand)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: one connection, the keys, then per sample its two coordinates read, the code
// computed and the reference written.
void BM_SurveyGridFloor(benchmark::State& state) {
    SurveyHost host;
    for (auto _ : state) {
        env::HostConnection connection = env::OpenHostConnection();
        db::Connection& db = connection.db();
        const db::Dialect dialect = db.GetDialect();
        const std::vector<std::string> keys =
            db.QueryKeyColumn(std::string(grid::kSurveySampleKeys.For(dialect)), kSurveyKey);
        for (const std::string& key : keys) {
            const double lat =
                db.QueryFirstRow("Select lat from sample where sample_key = ?", {key})[0].AsDouble();
            const double lon =
                db.QueryFirstRow("Select long from sample where sample_key = ?", {key})[0].AsDouble();
            const auto position = grid::TransformToGridDatum(lat, lon, host.library);
            const std::string reference = grid::GetGridCodeQQQ(position->lat, position->lon) + " (QQQ)";
            db.Execute(std::string(grid::kUpdateSampleReference.For(dialect)), {reference, key});
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SurveyGridFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the command pays nine times per sample beyond the floor: one opening of the host
// connection (settings object, connection string, database, the host told), released at once.
// The released connection is kept by the data layer and comes back at the next opening.
void BM_OpenHostConnection(benchmark::State& state) {
    SurveyHost host;
    for (auto _ : state)
        benchmark::DoNotOptimize(env::OpenHostConnection());
}
BENCHMARK(BM_OpenHostConnection)->Unit(benchmark::kMicrosecond);

// The same opening with nothing kept to reuse: a new SQLite connection reads the schema and
// loads the host's module.
void BM_OpenHostConnectionFresh(benchmark::State& state) {
    SurveyHost host;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite::ClearConnectionPool();
        state.ResumeTiming();
        benchmark::DoNotOptimize(env::OpenHostConnection());
    }
}
BENCHMARK(BM_OpenHostConnectionFresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
