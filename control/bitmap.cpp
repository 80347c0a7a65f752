/*
 * Turns an XPM picture, given as its array of C strings, into a Bitmap of 0xAARRGGBB pixels. The
 * header fixes the size and the palette length. Each colour line maps one character to an opaque
 * colour or to transparent, and each pixel row is looked up in that palette.
 */
#include "control/bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

namespace tamsel::control {

Bitmap DecodeXpm(const char* const* xpm, std::size_t lineCount, std::string name) {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // Only one character per pixel is accepted, and the line count must match the header exactly:
    // 2 colours and 16 rows need 19 lines.
    if (lineCount == 0 || std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        perPixel != 1 || width <= 0 || height <= 0 ||
        lineCount != static_cast<std::size_t>(1 + colours + height))
        throw std::invalid_argument("malformed XPM picture " + name);

    std::map<char, Pixel> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = xpm[i];
        // The colour is the last space-separated word. "#FF0000" drops its '#', parses as 0xFF0000
        // and becomes 0xFFFF0000 once alpha is added.
        const std::string_view value = line.substr(line.rfind(' ') + 1);
        palette[line[0]] = value == "None" ? Pixel{0}
                                           : 0xFF000000u | static_cast<Pixel>(std::strtoul(
                                                               std::string(value.substr(1)).c_str(), nullptr, 16));
    }

    Bitmap bitmap{width, height, {}, std::move(name)};
    bitmap.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const std::string_view row = xpm[1 + colours + y];
        if (row.size() != static_cast<std::size_t>(width))
            throw std::invalid_argument("malformed XPM row in " + bitmap.name);
        for (const char c : row)
            bitmap.pixels.push_back(palette.at(c));
    }
    return bitmap;
}

}  // namespace tamsel::control
