#include "grid/geodll32.h"

#include "platform/ports/dialogs.h"
#include "platform/ports/library.h"

#include <cstdint>
#include <mutex>

namespace tamsel::grid {
namespace {

int TAMSEL_GEODLL_CALL SetLanguagePlaceholder(int /*language*/) {
    port::ShowMessage("GeoDLL32 : Function setlanguage() not bound ");
    return 0;
}

int TAMSEL_GEODLL_CALL CoordTrans3Placeholder(double /*xIn*/, double /*yIn*/, int /*sourceSystem*/,
                                              int /*sourceDatum*/, int /*sourceZone*/, double* xOut,
                                              double* yOut, int /*targetSystem*/, int /*targetDatum*/,
                                              int /*targetZone*/, int /*targetOption*/) {
    if (xOut != nullptr)
        *xOut = 0.0;
    if (yOut != nullptr)
        *yOut = 0.0;
    port::ShowMessage("GeoDLL32 : Function coordtrans3() not bound ");
    return 0;
}

constexpr GeoDllFunctions kPlaceholders{&SetLanguagePlaceholder, &CoordTrans3Placeholder, false};

// A function pointer from an exported address: the platform's library lookup gives void*.
template <typename Function>
Function Resolve(void* library, const char* name) {
    void* address = port::FindLibraryFunction(library, name);
    return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(address));
}

// Written once by BindGeoDll, read-only afterwards.
constinit GeoDllFunctions processSlots = kPlaceholders;
constinit std::once_flag processSlotsBound;

}  // namespace

GeoDllFunctions LoadGeoDll(const std::string& libraryFileName) {
    GeoDllFunctions functions = kPlaceholders;
    void* library = port::LoadLibraryForProcess(libraryFileName);
    if (library == nullptr)
        return functions;
    const auto setlanguage = Resolve<SetLanguageFunction>(library, "setlanguage");
    const auto coordtrans3 = Resolve<CoordTrans3Function>(library, "coordtrans3");
    // A library without both functions is not the one we call: it counts as missing.
    if (setlanguage == nullptr || coordtrans3 == nullptr)
        return functions;
    return {setlanguage, coordtrans3, true};
}

void BindGeoDll() {
    std::call_once(processSlotsBound,
                   [] { processSlots = LoadGeoDll(port::LibraryFileName("GeoDLL32")); });
}

const GeoDllFunctions& GeoDll() { return processSlots; }

}  // namespace tamsel::grid
