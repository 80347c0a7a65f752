// The geodetic library the grid button will use: which file the host loads, and whether a
// known position comes out as its known grid code.
#include "grid/geodll32.h"
#include "grid/grid_transform.h"
#include "platform/ports/library.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"

#include <cstdint>

namespace tamsel::setupcheck {
namespace {

// Just south of a cell border in WGS 84 and north of it in the grid's datum: a library that
// does not transform, or transforms wrongly by a hundred metres, gives another code.
constexpr double kLat = 49.8745;
constexpr double kLon = 8.62;
const char* const kExpectedQqq = "6117/214";

// Our library's own export (a vendor's has none and needs no grid file): 1 when the grid file
// beside it is in use, 0 when it is missing, -1 when it is no usable grid.
using GridFileStateFunction = int(TAMSEL_GEODLL_CALL*)();

void CheckGridFile(CheckContext& context, void* library, const std::string& shown) {
    void* address = port::FindLibraryFunction(library, "gridfilestate");
    if (address == nullptr)
        return;
    const auto gridFileState = reinterpret_cast<GridFileStateFunction>(reinterpret_cast<std::uintptr_t>(address));
    const int state = gridFileState();
    if (state == 0)
        context.report.Add(Msg::GeoDllGridMissing, {shown});
    else if (state < 0)
        // Beside the library: its folder as the path names it (UTF-8, either separator).
        context.report.Add(Msg::GeoDllGridDamaged, {shown.substr(0, shown.find_last_of("\\/") + 1) + "BETA2007.gsb"});
}

}  // namespace

void CheckGeoDll(CheckContext& context) {
    const std::string name = port::LibraryFileName("GeoDLL32");
    const std::string& searched =
        context.options.libraryFolder.empty() ? context.hostFolder : context.options.libraryFolder;
    const std::string hostFolder = context.hostFolder.empty() ? "(unbekannt)" : context.hostFolder;
    const FoundGeoDll found = LoadGeoDllAsTheHost(context.hostFolder);
    if (found.library == nullptr) {
        if (!found.onlyBesideCheck.empty())
            context.report.Add(Msg::GeoDllBesideCheck, {found.onlyBesideCheck, hostFolder});
        else
            context.report.Add(Msg::GeoDllMissing, {name, searched.empty() ? hostFolder : searched});
        return;
    }
    const std::string path = LoadedLibraryPath(found.library);
    const std::string shown = path.empty() ? name : path;
    // Bound as the module binds it: both functions, or the library does not count.
    const grid::GeoDllFunctions functions = grid::LoadGeoDll(shown);
    if (!functions.bound) {
        context.report.Add(Msg::GeoDllIncomplete, {shown});
        return;
    }
    const auto position = grid::TransformToGridDatum(kLat, kLon, functions);
    const std::string code = position ? grid::GetGridCodes(*position).qqq : std::string();
    if (code != kExpectedQqq)
        context.report.Add(Msg::GeoDllWrongCode, {shown, code, kExpectedQqq});
    else
        context.report.Add(Msg::GeoDllOk, {shown, code});
    CheckGridFile(context, found.library, shown);
}

}  // namespace tamsel::setupcheck
