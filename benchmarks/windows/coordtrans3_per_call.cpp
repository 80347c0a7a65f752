// coordtrans3 per call under Windows (Wine), where Google Benchmark is not built: the grid
// command's call from WGS 84 into the grid's datum over positions spread over Germany, timed
// with the performance counter over enough calls to take about a second.
//
//   bench_coordtrans3_per_call [FOLDER]
//
// Loads FOLDER\GeoDLL32.DLL (default: the program's own folder, by the bare name), so that the
// library finds, or does not find, BETA2007.gsb beside it. Prints the first call (which reads
// the grid file) and the mean of the others.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using CoordTrans3Function = int(__stdcall*)(double, double, int, int, int, double*, double*, int, int, int, int);

// The positions of benchmarks/grid_coordtrans3.cpp.
double Lat(std::int64_t i) { return 47.3 + static_cast<double>(i % 97) * 0.07; }
double Lon(std::int64_t i) { return 6.0 + static_cast<double>(i % 89) * 0.1; }

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring library = argc > 1 ? std::wstring(argv[1]) + L"\\GeoDLL32.DLL" : L"GeoDLL32.DLL";
    HMODULE module = LoadLibraryW(library.c_str());
    if (module == nullptr) {
        std::printf("GeoDLL32.DLL does not load (error %lu)\n", GetLastError());
        return 1;
    }
    const auto coordtrans3 = reinterpret_cast<CoordTrans3Function>(
        reinterpret_cast<std::uintptr_t>(GetProcAddress(module, "coordtrans3")));
    const auto gridFileState =
        reinterpret_cast<int(__stdcall*)()>(reinterpret_cast<std::uintptr_t>(GetProcAddress(module, "gridfilestate")));
    if (coordtrans3 == nullptr) {
        std::printf("GeoDLL32.DLL has no coordtrans3\n");
        return 1;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double x = 0.0, y = 0.0;
    QueryPerformanceCounter(&start);
    coordtrans3(Lon(0), Lat(0), 6, 10, 0, &x, &y, 1, 17, 0, 0);
    QueryPerformanceCounter(&end);
    const double first = Seconds(start, end, frequency);
    const int state = gridFileState != nullptr ? gridFileState() : 99;

    // Grow the count until a run takes a second, then report that run.
    std::int64_t calls = 1000;
    double seconds = 0.0;
    double sum = 0.0;
    for (;;) {
        QueryPerformanceCounter(&start);
        for (std::int64_t i = 0; i < calls; ++i) {
            coordtrans3(Lon(i), Lat(i), 6, 10, 0, &x, &y, 1, 17, 0, 0);
            sum += x + y;
        }
        QueryPerformanceCounter(&end);
        seconds = Seconds(start, end, frequency);
        if (seconds >= 1.0 || calls >= (std::int64_t{1} << 34))
            break;
        calls *= seconds > 0.01 ? static_cast<std::int64_t>(1.2 / seconds) + 1 : 100;
    }
    std::printf("GeoDLL32.DLL %ls, gridfilestate %d (1: BETA2007.gsb in use, 0: missing, -1: damaged)\n",
                library.c_str(), state);
    std::printf("first call (reads the grid file): %.1f us\n", first * 1e6);
    std::printf("coordtrans3 per call: %.1f ns over %lld calls (checksum %.3f)\n", seconds * 1e9 / static_cast<double>(calls),
                static_cast<long long>(calls), sum);
    return 0;
}
