// Our geodetic library where PROJ is not at hand (the Windows build): the two entry points of
// GeoDLL32 that the grid command calls, on the published Helmert transformation between
// WGS 84 and DHDN. Same numbering and same answers as the PROJ-based library, within the
// metres by which the Helmert parameters and PROJ's grid shift differ. Exported undecorated
// by GeoDLL32.def.
#include "geodesy/helmert.h"
#include "geodesy/known_systems.h"

#include <optional>

#if defined(_WIN32)
#define GEODLL_CALL __stdcall
#else
#define GEODLL_CALL
#endif

namespace geodesy = tamsel::geodesy;

// The language of the library's messages. This library shows none; any language is accepted.
extern "C" int GEODLL_CALL setlanguage(int /*language*/) { return 1; }

// Transforms (xIn, yIn) from one known system into another. Zone and option matter only for
// projected systems, of which none is known. Gives 1 with the outputs written, or 0 with the
// outputs untouched for an unknown system, a missing output or a position that is no place
// on Earth.
extern "C" int GEODLL_CALL coordtrans3(double xIn, double yIn, int sourceSystem, int sourceDatum,
                                       int /*sourceZone*/, double* xOut, double* yOut, int targetSystem,
                                       int targetDatum, int /*targetZone*/, int /*targetOption*/) {
    const std::optional<geodesy::GeographicSystem> source = geodesy::FindSystem(sourceSystem, sourceDatum);
    const std::optional<geodesy::GeographicSystem> target = geodesy::FindSystem(targetSystem, targetDatum);
    if (!source || !target || xOut == nullptr || yOut == nullptr)
        return 0;
    const std::optional<geodesy::LonLat> result = geodesy::TransformGeographic({xIn, yIn}, *source, *target);
    if (!result)
        return 0;
    *xOut = result->lon;
    *yOut = result->lat;
    return 1;
}
