// The geodetic library GeoDLL32, bound by name once when the module loads. Where the library
// is missing, or lacks one of the two functions we call, placeholders take the slots: each
// names its function in a message box and returns 0.
#pragma once

#include <string>

#if defined(_WIN32)
#define TAMSEL_GEODLL_CALL __stdcall
#else
#define TAMSEL_GEODLL_CALL
#endif

namespace tamsel::grid {

// setlanguage(language): the language of the library's own messages.
using SetLanguageFunction = int(TAMSEL_GEODLL_CALL*)(int language);
// coordtrans3(x, y, system, datum, zone, &xOut, &yOut, system, datum, zone, option): a
// position from one coordinate system into another; geographic systems take and give
// longitude as x and latitude as y, in decimal degrees. Nonzero on success.
using CoordTrans3Function = int(TAMSEL_GEODLL_CALL*)(double xIn, double yIn, int sourceSystem,
                                                     int sourceDatum, int sourceZone, double* xOut,
                                                     double* yOut, int targetSystem, int targetDatum,
                                                     int targetZone, int targetOption);

// The slots: both the library's (bound) or both placeholders.
struct GeoDllFunctions {
    SetLanguageFunction setlanguage;
    CoordTrans3Function coordtrans3;
    bool bound;
};

// The library's functions from the file libraryFileName, found by the platform's library
// search; placeholders for what is missing. The library stays loaded for the process.
GeoDllFunctions LoadGeoDll(const std::string& libraryFileName);

// Binds the process's slots to GeoDLL32 (the platform's file name for it). Runs from the
// module's load routine; only its first call writes the slots.
void BindGeoDll();

// The process's slots: placeholders until BindGeoDll has run.
const GeoDllFunctions& GeoDll();

}  // namespace tamsel::grid
