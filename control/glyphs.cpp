/*
 * Turns each Picture value into a Bitmap by decoding one of the XPM tables compiled into the
 * module. Every call decodes again, so callers never share one bitmap.
 */
#include "control/glyphs.h"

#include <iterator>
#include <stdexcept>

namespace tamsel::control {
namespace {
#include "control/glyphs/areas.xpm"
#include "control/glyphs/contours.xpm"
#include "control/glyphs/grid_mf.xpm"
#include "control/glyphs/grid_qqq.xpm"
#include "control/glyphs/info.xpm"
#include "control/glyphs/list_page.xpm"
#include "control/glyphs/printer.xpm"
#include "control/glyphs/triangle.xpm"

// Taking the array by reference makes N the table's own element count, so DecodeXpm is told
// exactly how many rows there are; every picture gets the name "design".
template <std::size_t N>
Bitmap Decode(const char* const (&xpm)[N]) {
    return DecodeXpm(xpm, N, "design");
}
}  // namespace

Bitmap LoadPicture(Picture picture) {
    switch (picture) {
    case Picture::Printer:
        return Decode(printer_xpm);
    case Picture::ListPage:
        return Decode(list_page_xpm);
    case Picture::GridQqq:
        return Decode(grid_qqq_xpm);
    case Picture::GridMf:
        return Decode(grid_mf_xpm);
    case Picture::Info:
        return Decode(info_xpm);
    case Picture::Contours:
        return Decode(contours_xpm);
    case Picture::Areas:
        return Decode(areas_xpm);
    case Picture::Triangle:
        return Decode(triangle_xpm);
    }
    // Reached only by a value outside the eight enumerators, for example static_cast<Picture>(8).
    throw std::invalid_argument("unknown picture");
}

}  // namespace tamsel::control
