// GeoDLL32.DLL as the grid command meets it on Windows: loaded by its bare name, its two
// functions found by their undecorated names and called as __stdcall, each answer held against
// a table that PROJ's cs2cs wrote on the Linux side; for the grid command's direction (WGS 84
// to DHDN) also the QQQ and QYX codes of both positions.
//
//   geodll_check TABLE
//
// TABLE has one case a line: source system, source datum, target system, target datum,
// longitude, latitude, tolerance in degrees, expected longitude, expected latitude. Prints one
// line per failed check and a summary with the largest difference; the exit code is the number
// of failed checks (0: all passed, at most 99), or 100 when the library or the table cannot be
// used.
#include "grid/grid_transform.h"

#include <windows.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using SetLanguageFunction = int(__stdcall*)(int language);
using CoordTrans3Function = int(__stdcall*)(double xIn, double yIn, int sourceSystem, int sourceDatum,
                                            int sourceZone, double* xOut, double* yOut, int targetSystem,
                                            int targetDatum, int targetZone, int targetOption);

class Library {
public:
    explicit Library(const wchar_t* name) : module_(::LoadLibraryW(name)) {}
    ~Library() {
        if (module_ != nullptr)
            ::FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool loaded() const { return module_ != nullptr; }
    template <typename Function>
    Function Find(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(::GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

int failures = 0;

void Fail(const std::string& what) {
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
}

void CheckExports(const Library& library) {
    // Only the undecorated names: the grid command looks up nothing else.
    for (const char* decorated : {"coordtrans3@52", "_coordtrans3@52", "setlanguage@4", "_setlanguage@4"}) {
        if (library.Find<FARPROC>(decorated) != nullptr)
            Fail(std::string("exports the decorated name ") + decorated);
    }
}

// Metres between two positions a few metres apart at most.
double Metres(double lon1, double lat1, double lon2, double lat2) {
    const double north = (lat1 - lat2) * 111320.0;
    const double east = (lon1 - lon2) * 111320.0 * std::cos(lat1 * 3.141592653589793 / 180.0);
    return std::hypot(north, east);
}

struct Figures {
    double largestMetres = 0.0;
    int qqqDiffer = 0;
    int qyxDiffer = 0;
    int codeCases = 0;
};

void CheckTable(CoordTrans3Function coordtrans3, const char* tablePath, int& cases, Figures& figures) {
    std::ifstream table(tablePath);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        int sourceSystem = 0, sourceDatum = 0, targetSystem = 0, targetDatum = 0;
        double lon = 0.0, lat = 0.0, tolerance = 0.0, expectedLon = 0.0, expectedLat = 0.0;
        if (!(fields >> sourceSystem >> sourceDatum >> targetSystem >> targetDatum >> lon >> lat >> tolerance >>
              expectedLon >> expectedLat))
            continue;
        ++cases;
        double x = -1000.0;
        double y = -1000.0;
        const int result = coordtrans3(lon, lat, sourceSystem, sourceDatum, 0, &x, &y, targetSystem, targetDatum, 0, 0);
        if (result == 1 && std::fabs(expectedLat) < 89.0)
            figures.largestMetres = std::max(figures.largestMetres, Metres(x, y, expectedLon, expectedLat));
        if (result != 1 || std::fabs(x - expectedLon) > tolerance || std::fabs(y - expectedLat) > tolerance) {
            char text[320];
            std::snprintf(text, sizeof text, "%s -> %d %.12f %.12f (off by %.3g, %.3g; tolerance %g)", line.c_str(),
                          result, x, y, x - expectedLon, y - expectedLat, tolerance);
            Fail(text);
            continue;
        }
        // The grid command's direction: the codes the two libraries' positions give.
        if (sourceSystem == 6 && targetSystem == 1) {
            ++figures.codeCases;
            const tamsel::grid::GridCodes onLinux = tamsel::grid::GetGridCodes({expectedLat, expectedLon});
            const tamsel::grid::GridCodes onWindows = tamsel::grid::GetGridCodes({y, x});
            for (const auto& [a, b, count] : {std::tuple(onLinux.qqq, onWindows.qqq, &figures.qqqDiffer),
                                              std::tuple(onLinux.qyx, onWindows.qyx, &figures.qyxDiffer)}) {
                if (a != b) {
                    ++*count;
                    Fail(line + ": " + b + " where the Linux library gives " + a);
                }
            }
        }
    }
}

// Calls the library cannot serve give 0 and leave the outputs as they were.
void CheckRefusals(CoordTrans3Function coordtrans3) {
    struct Call {
        const char* what;
        double lon, lat;
        int sourceSystem, sourceDatum, targetSystem, targetDatum;
    };
    const double nan = std::nan("");
    const Call calls[] = {
        {"unknown source system", 8.62, 49.87, 7, 10, 1, 17},
        {"unknown source datum", 8.62, 49.87, 6, 11, 1, 17},
        {"unknown target system", 8.62, 49.87, 6, 10, 2, 17},
        {"unknown target datum", 8.62, 49.87, 6, 10, 1, 0},
        {"no number", nan, 49.87, 6, 10, 1, 17},
        {"infinite latitude", 8.62, HUGE_VAL, 6, 10, 1, 17},
        {"beyond the pole", 8.62, 95.0, 6, 10, 1, 17},
    };
    for (const Call& call : calls) {
        double x = -7.0;
        double y = -8.0;
        const int result = coordtrans3(call.lon, call.lat, call.sourceSystem, call.sourceDatum, 0, &x, &y,
                                       call.targetSystem, call.targetDatum, 0, 0);
        if (result != 0 || x != -7.0 || y != -8.0)
            Fail(std::string(call.what) + ": not refused with the outputs untouched");
    }
    if (coordtrans3(8.62, 49.87, 6, 10, 0, nullptr, nullptr, 1, 17, 0, 0) != 0)
        Fail("missing outputs: not refused");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: geodll_check TABLE\n");
        return 100;
    }
    const Library library(L"GeoDLL32.DLL");
    if (!library.loaded()) {
        std::printf("GeoDLL32.DLL does not load (error %lu)\n", ::GetLastError());
        return 100;
    }
    const auto setlanguage = library.Find<SetLanguageFunction>("setlanguage");
    const auto coordtrans3 = library.Find<CoordTrans3Function>("coordtrans3");
    if (setlanguage == nullptr || coordtrans3 == nullptr) {
        std::printf("GeoDLL32.DLL lacks setlanguage or coordtrans3\n");
        return 100;
    }
    // The grid command sets the language first; the answer is not examined.
    setlanguage(2);
    CheckExports(library);
    int cases = 0;
    Figures figures;
    CheckTable(coordtrans3, argv[1], cases, figures);
    if (cases == 0) {
        std::printf("no cases in %s\n", argv[1]);
        return 100;
    }
    CheckRefusals(coordtrans3);
    std::printf("%d table cases, largest position difference %.3g m; of %d grid codes in each system %d QQQ and %d "
                "QYX differ; %d failed checks\n",
                cases, figures.largestMetres, figures.codeCases, figures.qqqDiffer, figures.qyxDiffer, failures);
    return std::min(failures, 99);
}
