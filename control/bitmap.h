// Bitmaps of the toolbar: button glyphs (48x16, three 16x16 states side by side) and the
// drop-down triangle, decoded from the XPM pictures kept in control/glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamsel::control {

// 0xAARRGGBB; alpha 0 is transparent.
using Pixel = std::uint32_t;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // row by row
    std::string name;           // where the picture came from: "design" or "image0" ... "image3"

    Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes an XPM image with one character per pixel; colours "#RRGGBB" or "None".
Bitmap DecodeXpm(const char* const* xpm, std::size_t lineCount, std::string name);

}  // namespace tamsel::control
