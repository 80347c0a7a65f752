// The geodetic library per call: coordtrans3 from WGS 84 into the grid's datum, and the whole
// path of the grid button from a stored position to both grid codes.
#include "grid/geodll32.h"
#include "grid/grid_codes.h"
#include "grid/grid_transform.h"
#include "platform/ports/library.h"

#include <benchmark/benchmark.h>

namespace {

using tamsel::grid::GeoDllFunctions;

const GeoDllFunctions& Library() {
    static const GeoDllFunctions library = tamsel::grid::LoadGeoDll(tamsel::port::LibraryFileName("GeoDLL32"));
    return library;
}

// Positions spread over Germany, so that no call meets a cache of the previous one.
double Lat(std::int64_t i) { return 47.3 + static_cast<double>(i % 97) * 0.07; }
double Lon(std::int64_t i) { return 6.0 + static_cast<double>(i % 89) * 0.1; }

void BM_Coordtrans3(benchmark::State& state) {
    const GeoDllFunctions& library = Library();
    if (!library.bound) {
        state.SkipWithError("GeoDLL32 not found");
        return;
    }
    std::int64_t i = 0;
    for (auto _ : state) {
        double x = 0.0;
        double y = 0.0;
        benchmark::DoNotOptimize(library.coordtrans3(Lon(i), Lat(i), 6, 10, 0, &x, &y, 1, 17, 0, 0));
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        ++i;
    }
}
BENCHMARK(BM_Coordtrans3);

void BM_GridCodesOfStoredPosition(benchmark::State& state) {
    const GeoDllFunctions& library = Library();
    std::int64_t i = 0;
    for (auto _ : state) {
        const auto position = tamsel::grid::TransformToGridDatum(Lat(i), Lon(i), library);
        benchmark::DoNotOptimize(tamsel::grid::GetGridCodes(*position));
        ++i;
    }
}
BENCHMARK(BM_GridCodesOfStoredPosition);

void BM_GridCodeQQQ(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamsel::grid::GetGridCodeQQQ(Lat(i), Lon(i)));
        ++i;
    }
}
BENCHMARK(BM_GridCodeQQQ);

}  // namespace

BENCHMARK_MAIN();
