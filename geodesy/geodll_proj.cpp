// Our geodetic library: the two entry points of GeoDLL32 that the grid command calls, on PROJ.
// The host finds it by name as it would find the vendor's library.
//
// Coordinate systems are numbered as the callers know them (geodesy/known_systems.h). Between
// WGS 84 and DHDN PROJ chooses the transformation, for Germany the BETA2007 grid shift where
// that grid is installed.
#include "geodesy/known_systems.h"

#include <proj.h>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#if defined(_WIN32)
#define GEODLL_EXPORT extern "C" __declspec(dllexport)
#define GEODLL_CALL __stdcall
#else
#define GEODLL_EXPORT extern "C" __attribute__((visibility("default")))
#define GEODLL_CALL
#endif

namespace {

using tamsel::geodesy::GeographicSystem;

// PROJ's name of each system, in the order of GeographicSystem.
constexpr std::array<const char*, 2> kCrs{
    "EPSG:4326",  // WGS 84, geographic
    "EPSG:4314",  // DHDN, geographic
};

std::optional<std::size_t> FindSystem(int system, int datum) {
    const std::optional<GeographicSystem> found = tamsel::geodesy::FindSystem(system, datum);
    if (!found)
        return std::nullopt;
    return static_cast<std::size_t>(*found);
}

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct TransformationDeleter {
    void operator()(PJ* transformation) const { proj_destroy(transformation); }
};
using UniqueContext = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using UniqueTransformation = std::unique_ptr<PJ, TransformationDeleter>;

// One PROJ context and, per ordered pair of systems, one transformation, each made at its
// first use and kept: building a transformation costs milliseconds, using it microseconds.
// A context and its transformations serve one thread at a time, hence the lock.
class Transformer {
public:
    // The transformed x and y, or nullopt when the pair cannot be built or the point fails.
    std::optional<PJ_XY> Transform(std::size_t source, std::size_t target, double x, double y) {
        const std::lock_guard<std::mutex> lock(mutex_);
        PJ* transformation = Get(source, target);
        if (transformation == nullptr)
            return std::nullopt;
        proj_errno_reset(transformation);
        const PJ_COORD result = proj_trans(transformation, PJ_FWD, proj_coord(x, y, 0.0, 0.0));
        if (proj_errno(transformation) != 0 || !std::isfinite(result.xy.x) || !std::isfinite(result.xy.y))
            return std::nullopt;
        return result.xy;
    }

private:
    PJ* Get(std::size_t source, std::size_t target) {
        Slot& slot = slots_[source][target];
        if (!slot.tried) {
            slot.tried = true;
            slot.transformation = Create(kCrs[source], kCrs[target]);
        }
        return slot.transformation.get();
    }

    UniqueTransformation Create(const char* sourceCrs, const char* targetCrs) {
        if (!context_)
            context_.reset(proj_context_create());
        if (!context_)
            return nullptr;
        UniqueTransformation raw(proj_create_crs_to_crs(context_.get(), sourceCrs, targetCrs, nullptr));
        if (!raw)
            return nullptr;
        // Longitude first, whatever axis order the authority gives the systems.
        return UniqueTransformation(proj_normalize_for_visualization(context_.get(), raw.get()));
    }

    struct Slot {
        bool tried = false;
        UniqueTransformation transformation;
    };

    std::mutex mutex_;
    // Declared before the slots: the transformations go before their context.
    UniqueContext context_;
    std::array<std::array<Slot, kCrs.size()>, kCrs.size()> slots_;
};

Transformer& TheTransformer() {
    static Transformer transformer;
    return transformer;
}

}  // namespace

// The language of the library's messages. This library shows none; any language is accepted.
GEODLL_EXPORT int GEODLL_CALL setlanguage(int /*language*/) { return 1; }

// Transforms (xIn, yIn) from one known system into another. Zone and option matter only for
// projected systems, of which none is known. Gives 1 with the outputs written, or 0 with the
// outputs untouched for an unknown system, a missing output or a point that cannot be
// transformed.
GEODLL_EXPORT int GEODLL_CALL coordtrans3(double xIn, double yIn, int sourceSystem, int sourceDatum,
                                          int /*sourceZone*/, double* xOut, double* yOut, int targetSystem,
                                          int targetDatum, int /*targetZone*/, int /*targetOption*/) {
    try {
        const std::optional<std::size_t> source = FindSystem(sourceSystem, sourceDatum);
        const std::optional<std::size_t> target = FindSystem(targetSystem, targetDatum);
        if (!source || !target || xOut == nullptr || yOut == nullptr)
            return 0;
        const std::optional<PJ_XY> result = TheTransformer().Transform(*source, *target, xIn, yIn);
        if (!result)
            return 0;
        *xOut = result->x;
        *yOut = result->y;
        return 1;
    } catch (...) {
        // nothing may leave a C entry point
        return 0;
    }
}

// Ours alone, for the setup check: 1 when PROJ finds the BETA2007 grid, 0 when it does not
// (then PROJ transforms with the Helmert sets).
GEODLL_EXPORT int GEODLL_CALL gridfilestate() {
    // PROJ looks the file up as a vertical grid too and would say so on stderr: silenced for
    // the look-up.
    const PJ_LOG_LEVEL level = proj_log_level(nullptr, PJ_LOG_TELL);
    proj_log_level(nullptr, PJ_LOG_NONE);
    const PJ_GRID_INFO info = proj_grid_info("BETA2007.gsb");
    proj_log_level(nullptr, level);
    return info.filename[0] != '\0' ? 1 : 0;
}
