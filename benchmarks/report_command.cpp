// The report command for a sample with 1,000 listed occurrences, against the bare report
// batch on one open connection: what the command adds (opening, file name, stylesheet test,
// encoding and writing the page) beside the batch itself.
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/database.h"
#include "platform/posix/system.h"
#include "report/report_batch.h"
#include "report/sample_report.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The same key names the survey, the survey event, the recorder rows and the sample in kFieldWork,
// so it has to stay equal to the literal used there.
constexpr const char* kSample = "BENCH00000000001";
// Must equal the bound of the recursive C table in kFieldWork (I < 1000 gives rows 1 to 1000); the
// line check in BM_BareBatch and both item counts depend on it.
constexpr int kOccurrences = 1000;

// One sample with kOccurrences listed occurrences of as many taxa, each with a status.
const char* const kFieldWork = R"SQL(
INSERT INTO SURVEY (SURVEY_KEY, ITEM_NAME, FROM_VAGUE_DATE_TYPE, RUN_BY, SURVEY_MEDIA_KEY, SURVEY_TYPE_KEY, ENTERED_BY, ENTRY_DATE)
  VALUES ('BENCH00000000001', 'Messung', 'U', 'NBNSYS0000000004', 'NBNSYS0000000001', 'NBNSYS0000000001', 'NBNSYS0000000004', '2020-01-01');
INSERT INTO SURVEY_EVENT (SURVEY_EVENT_KEY, VAGUE_DATE_TYPE, SURVEY_KEY, ENTERED_BY, ENTRY_DATE)
  VALUES ('BENCH00000000001', 'U', 'BENCH00000000001', 'NBNSYS0000000004', '2020-01-01');
INSERT INTO SAMPLE (SAMPLE_KEY, VAGUE_DATE_START, VAGUE_DATE_END, VAGUE_DATE_TYPE, SPATIAL_REF, SPATIAL_REF_SYSTEM, LAT, LONG,
                    SAMPLE_TYPE_KEY, SURVEY_EVENT_KEY, COMMENT, ENTERED_BY, ENTRY_DATE, LOCATION_NAME)
  VALUES ('BENCH00000000001', 41430, 41430, 'D', '6117/232', 'QQQ', 49.8765, 8.6543, 'NBNSYS0000000001', 'BENCH00000000001',
          'Große Wiese', 'NBNSYS0000000004', '2020-01-01', 'Am Weiher');
INSERT INTO INDIVIDUAL (NAME_KEY, FORENAME, SURNAME, ENTERED_BY, ENTRY_DATE)
  VALUES ('BENCH00000000001', 'Hans', 'Müller', 'NBNSYS0000000004', '2020-01-01');
INSERT INTO SURVEY_EVENT_RECORDER (SE_RECORDER_KEY, NAME_KEY, SURVEY_EVENT_KEY, RECORDER_ROLE_KEY, ENTERED_BY, ENTRY_DATE)
  VALUES ('BENCH00000000001', 'BENCH00000000001', 'BENCH00000000001', 'NBNSYS0000000001', 'NBNSYS0000000004', '2020-01-01');
INSERT INTO SAMPLE_RECORDER (SAMPLE_KEY, SE_RECORDER_KEY, ENTERED_BY, ENTRY_DATE)
  VALUES ('BENCH00000000001', 'BENCH00000000001', 'NBNSYS0000000004', '2020-01-01');
CREATE TEMP TABLE N AS WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C WHERE I < 1000)
  SELECT I, 'BENCH000' || printf('%08d', I) AS K FROM C;
INSERT INTO TAXON (TAXON_KEY, ITEM_NAME, AUTHORITY, LANGUAGE, ENTERED_BY, ENTRY_DATE)
  SELECT K, 'Taxon ' || (I * 7919 % 1000) || ' äöü', 'L.', 'la', 'NBNSYS0000000004', '2020-01-01' FROM N;
INSERT INTO TAXON_VERSION (TAXON_VERSION_KEY, TAXON_KEY, ENTERED_BY, ENTRY_DATE)
  SELECT K, K, 'NBNSYS0000000004', '2020-01-01' FROM N;
INSERT INTO TAXON_LIST_ITEM (TAXON_LIST_ITEM_KEY, TAXON_VERSION_KEY, TAXON_LIST_VERSION_KEY, PREFERRED_NAME, TAXON_RANK_KEY,
                             ENTERED_BY, ENTRY_DATE)
  SELECT K, K, 'NBNSYS0000000001', K, 'NBNSYS0000000001', 'NBNSYS0000000004', '2020-01-01' FROM N;
INSERT INTO TAXON_OCCURRENCE (TAXON_OCCURRENCE_KEY, COMMENT, CHECKED, SAMPLE_KEY, RECORD_TYPE_KEY, ENTERED_BY, ENTRY_DATE)
  SELECT K, 'Bemerkung ' || I, 1, 'BENCH00000000001', 'NBNSYS0000000002', 'NBNSYS0000000004', '2020-01-01' FROM N;
INSERT INTO TAXON_DETERMINATION (TAXON_DETERMINATION_KEY, TAXON_LIST_ITEM_KEY, TAXON_OCCURRENCE_KEY, PREFERRED, DETERMINER,
                                 DETERMINATION_TYPE_KEY, DETERMINER_ROLE_KEY, ENTERED_BY, ENTRY_DATE)
  SELECT K, K, K, 1, 'NBNSYS0000000004', 'NBNSYS0000000001', 'NBNSYS0000000001', 'NBNSYS0000000004', '2020-01-01' FROM N;
INSERT INTO TAXON_OCCURRENCE_DATA (TAXON_OCCURRENCE_DATA_KEY, TAXON_OCCURRENCE_KEY, DATA, MEASUREMENT_QUALIFIER_KEY,
                                   MEASUREMENT_UNIT_KEY, ENTERED_BY, ENTRY_DATE)
  SELECT K, K, 'indigen', 'BFNSYS0000000012', 'BFNSYS0000000011', 'NBNSYS0000000004', '2020-01-01' FROM N;
DROP TABLE N;
)SQL";

// A home with the report folder, the host database and its settings object, for the whole run.
struct BenchmarkHost {
    tamsel::test::ScopedHome home;
    // Members are initialised in declaration order, so home already exists when its path is read
    // here; moving this line above home would read an unbuilt object.
    std::string database = (home.path() / "host.db").string();
    std::unique_ptr<tamsel::hostdb::HostSettingsRegistration> registration;

    // The order matters: the schema must exist before the settings registration points at it, and
    // before kFieldWork inserts into its tables.
    BenchmarkHost() {
        home.WriteRegistry(
            "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
            "\"Report Path\"=\"C:\\\\Berichte\\\\\"\r\n");
        std::filesystem::create_directories(home.Drive('c') / "Berichte" / "Output" / "AufnahmeProtokolle");
        tamsel::hostdb::CreateHostDatabase(database);
        registration = std::make_unique<tamsel::hostdb::HostSettingsRegistration>(
            tamsel::hostdb::HostSettingsOptions{tamsel::hostdb::HostConnectionString(database),
                                                tamsel::hostdb::kDemoUserKey});
        // The connection is a temporary, so it is released at the end of this statement once the
        // whole batch has run.
        tamsel::db::OpenConnection(tamsel::hostdb::HostConnectionString(database))->Execute(kFieldWork);
        // Every shell open is answered as done and opens nothing, so timed runs do not start other
        // programs.
        tamsel::posix::SetShellOpener([](const std::string&) { return true; });
        // Any message box is a failed run.
        tamsel::posix::SetDialogHandler([](const tamsel::port::Dialog& dialog) -> tamsel::port::DialogAnswer {
            // The exception leaves the command and ends the benchmark run, so a message box can
            // never pass for a normal run.
            throw std::runtime_error("unexpected message: " + dialog.text);
        });
    }
};

// A function-local static, built once on first use and then shared by both benchmarks for the rest
// of the process.
BenchmarkHost& Host() {
    static BenchmarkHost host;
    return host;
}

void BM_ReportCommand(benchmark::State& state) {
    // Builds the host before the loop, so its setup is not counted in the first timed iteration.
    Host();
    for (auto _ : state)
        tamsel::report::CreateSampleReport(kSample, 0);
    // Reports throughput as occurrences per second; with 1,000 occurrences, a run of 5 iterations
    // counts 5,000 items.
    state.SetItemsProcessed(state.iterations() * kOccurrences);
}
BENCHMARK(BM_ReportCommand)->Unit(benchmark::kMillisecond);

void BM_BareBatch(benchmark::State& state) {
    // Opened once before the loop, so connection setup stays out of the measured time.
    const auto connection = tamsel::db::OpenConnection(tamsel::hostdb::HostConnectionString(Host().database));
    // The 0 matches the second argument that BM_ReportCommand passes to CreateSampleReport, so
    // both benchmarks build the same page.
    const std::string batch = tamsel::report::ReportBatch(connection->GetDialect(), 0);
    std::size_t lines = 0;
    for (auto _ : state) {
        // The sample key is bound as the batch's parameter; the number of returned rows is taken
        // as the page's line count.
        lines = connection->QueryKeyColumn(batch, kSample).size();
        benchmark::DoNotOptimize(lines);
    }
    // Only the last iteration's count is checked: 31 + 1000 = 1031 is expected, and any other
    // count marks the benchmark as failed.
    if (lines != 31 + kOccurrences)  // 31 fixed and header lines, one per occurrence
        state.SkipWithError("the page has not got one line per occurrence");
    state.SetItemsProcessed(state.iterations() * kOccurrences);
}
BENCHMARK(BM_BareBatch)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs both registered benchmarks; the host is built on the first call to
// Host().
BENCHMARK_MAIN();
