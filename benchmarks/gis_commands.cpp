// The altitude and area commands against the bare tool run for the same point, side by side:
// the add-in's own share (probe, settings, statements, the runner) next to the tool's time.
#include "gis/admin_areas.h"
#include "gis/altitude.h"
#include "host/gisdata/demo_gis_data.h"
#include "host/gisdata/gdal_tools.h"
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/console.h"
#include "platform/posix/system.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

// The demo sample at Fladungen, 50.5147 N 9.9536 E, and the demo home around it.
constexpr const char* kSample = "TAMSEL0000000001";
constexpr const char* kLatitude = "50.5147";
constexpr const char* kLongitude = "9.9536";

struct DemoHost {
    DemoHost() {
        tamsel::gisdata::CreateDemoGisData(home.Drive('c') / "GIS");
        home.WriteSettings(tamsel::gisdata::DemoGisSettings("C:\\GIS"));
        const std::string db = (home.path() / "demo.sqlite").string();
        tamsel::hostdb::CreateDemoDatabase(db);
        registration = std::make_unique<tamsel::hostdb::HostSettingsRegistration>(
            tamsel::hostdb::HostSettingsOptions{tamsel::hostdb::HostConnectionString(db), tamsel::hostdb::kDemoUserKey});
        // every question is answered Yes, so each altitude run replaces the row of the last one
        tamsel::posix::SetDialogHandler([](const tamsel::port::Dialog&) { return tamsel::port::DialogAnswer::Yes; });
    }
    std::string Gis(const char* file) const { return (home.Drive('c') / "GIS" / file).string(); }

    tamsel::test::ScopedHome home;
    std::unique_ptr<tamsel::hostdb::HostSettingsRegistration> registration;
};

DemoHost& Host() {
    static DemoHost host;
    return host;
}

void BM_AltitudeBareTool(benchmark::State& state) {
    const std::string raster = Host().Gis(tamsel::gisdata::kDemoRaster);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tamsel::gisdata::RunGdalTool({"gdallocationinfo", "-valonly", "-wgs84", raster, kLongitude, kLatitude}));
}

void BM_AltitudeThroughRunner(benchmark::State& state) {
    Host();
    const std::string command =
        std::string("\"gdallocationinfo -valonly -wgs84 \"C:\\GIS\\dem.tif\" ") + kLongitude + " " + kLatitude + "\"";
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::port::RunConsoleCommand(command, "C:\\"));
}

void BM_AltitudeCommand(benchmark::State& state) {
    Host();
    for (auto _ : state)
        tamsel::gis::AssignAltitude(kSample);
}

void BM_AreaBareTool(benchmark::State& state) {
    const std::string shapefile = Host().Gis(tamsel::gisdata::kDemoMunicipalities);
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::gisdata::RunGdalTool(
            {"ogrinfo", "-ro", "-q", "-geom=NO", "-spat", kLongitude, kLatitude, std::string(kLongitude) + "1",
             std::string(kLatitude) + "1", shapefile, "-sql", "SELECT item_name, aa_key from gemeinden"}));
}

// Two shapefiles are configured, so the command runs the probe and the tool three times.
void BM_AreaCommand(benchmark::State& state) {
    Host();
    for (auto _ : state)
        tamsel::gis::AssignAdminAreas(kSample);
}

}  // namespace

BENCHMARK(BM_AltitudeBareTool)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_AltitudeThroughRunner)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_AltitudeCommand)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_AreaBareTool)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_AreaCommand)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
