// What a window shows, as pixels: copied from the window's device context as a screen grab
// would, and written to a PNG file for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tamsel::test {

// 0xAARRGGBB, row by row, alpha always 0xFF.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The pixels of area (client coordinates of window) as the window's device context holds them
// now: BitBlt from GetDC(window). Children's pixels are included unless window clips them.
Image CaptureWindow(HWND window, const RECT& area);

// The area of image with its top-left corner at (left, top); parts outside stay black.
Image Crop(const Image& image, int left, int top, int width, int height);

// Writes image as a PNG file through the Windows Imaging Component; throws on failure.
void WritePng(const Image& image, const std::wstring& path);

// The folder the tests leave their pictures in: "test-pictures\containers" beside the test
// program, made if missing.
std::wstring PicturesFolder();

}  // namespace tamsel::test
