// The NTv2 grid reader (BETA2007.gsb beside the Windows geodetic library): the file's bytes,
// whatever they are, give a grid or Ntv2Error, never a read past their end; a grid gives
// finite shifts or none, at a few points inside and outside it.
#include "fuzz/fuzz_support.h"
#include "geodesy/ntv2_grid.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

using tamsel::geodesy::LonLatRadians;
using tamsel::geodesy::Ntv2Error;
using tamsel::geodesy::Ntv2Grid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A buffer of exactly the input's size, so that the sanitizer sees any read beyond it.
    const std::vector<unsigned char> bytes(data, data + size);
    try {
        const Ntv2Grid grid = Ntv2Grid::Parse(bytes);
        if (grid.SubGridCount() == 0)
            std::abort();
        constexpr double kDegree = std::numbers::pi / 180.0;
        for (const double lat : {-90.0, 0.0, 0.01, 47.0, 51.2, 90.0}) {
            for (const double lon : {-180.0, 0.0, 0.02, 5.5, 10.4, 15.7, 179.9}) {
                const LonLatRadians point{lon * kDegree, lat * kDegree};
                for (const auto& result : {grid.Forward(point), grid.Inverse(point)}) {
                    if (result && (!std::isfinite(result->lam) || !std::isfinite(result->phi)))
                        std::abort();
                }
            }
        }
    } catch (const Ntv2Error&) {
        // refused: the expected answer to most inputs
    }
    return 0;
}
