// Our geodetic library where PROJ is not at hand (the Windows build): the two entry points of
// GeoDLL32 that the grid command calls, transforming between WGS 84 and DHDN as the PROJ-based
// library does (geodesy/datum_transformations.h), with the BETA2007 grid read from
// BETA2007.gsb beside this library. Without that file, or with a damaged one, it transforms as
// PROJ does without the grid: with the Helmert sets, metres off. Exported undecorated by
// GeoDLL32.def.
#include "geodesy/datum_transformations.h"
#include "geodesy/known_systems.h"
#include "geodesy/ntv2_grid.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace geodesy = tamsel::geodesy;

namespace {

constexpr wchar_t kGridFileName[] = L"BETA2007.gsb";

// What became of the grid file at the first call.
enum GridState : int { kGridDamaged = -1, kGridMissing = 0, kGridInUse = 1 };

struct LoadedGrid {
    std::optional<geodesy::Ntv2Grid> grid;
    GridState state = kGridMissing;
};

// The folder of this library's own file, wherever the host found it.
std::filesystem::path OwnFolder() {
    HMODULE self = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&OwnFolder), &self))
        return {};
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

LoadedGrid LoadGrid() {
    LoadedGrid loaded;
    try {
        const std::filesystem::path folder = OwnFolder();
        if (folder.empty())
            return loaded;
        const std::filesystem::path file = folder / kGridFileName;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return loaded;
        loaded.grid = geodesy::Ntv2Grid::Read(file);
        loaded.state = kGridInUse;
    } catch (...) {
        // Unreadable or not a grid: the Helmert sets, as without the file.
        loaded.grid.reset();
        loaded.state = kGridDamaged;
    }
    return loaded;
}

// Read once, at the first call, and kept for the life of the process.
const LoadedGrid& TheGrid() {
    static const LoadedGrid grid = LoadGrid();
    return grid;
}

}  // namespace

// The language of the library's messages. This library shows none; any language is accepted.
extern "C" int __stdcall setlanguage(int /*language*/) { return 1; }

// Transforms (xIn, yIn) from one known system into another. Zone and option matter only for
// projected systems, of which none is known. Gives 1 with the outputs written, or 0 with the
// outputs untouched for an unknown system, a missing output or a position that is no place
// on Earth.
extern "C" int __stdcall coordtrans3(double xIn, double yIn, int sourceSystem, int sourceDatum, int /*sourceZone*/,
                                     double* xOut, double* yOut, int targetSystem, int targetDatum,
                                     int /*targetZone*/, int /*targetOption*/) {
    try {
        const std::optional<geodesy::GeographicSystem> source = geodesy::FindSystem(sourceSystem, sourceDatum);
        const std::optional<geodesy::GeographicSystem> target = geodesy::FindSystem(targetSystem, targetDatum);
        if (!source || !target || xOut == nullptr || yOut == nullptr)
            return 0;
        const LoadedGrid& loaded = TheGrid();
        const std::optional<geodesy::LonLat> result =
            geodesy::TransformAsProj({xIn, yIn}, *source, *target, loaded.grid ? &*loaded.grid : nullptr);
        if (!result)
            return 0;
        *xOut = result->lon;
        *yOut = result->lat;
        return 1;
    } catch (...) {
        // nothing may leave a C entry point
        return 0;
    }
}

// Ours alone, for the setup check: 1 when BETA2007.gsb beside this library is in use, 0 when
// it is missing, -1 when it is there but no usable grid. Reads the file if no call has yet.
extern "C" int __stdcall gridfilestate() {
    try {
        return TheGrid().state;
    } catch (...) {
        return kGridDamaged;
    }
}
