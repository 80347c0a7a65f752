/*
 * Captures part of a window into an Image by copying the window's device context into a top-down
 * 32-bit memory bitmap. Crop cuts images, with opaque black wherever the source has no pixel, and
 * WritePng writes them as PNG files through the Windows Imaging Component. The GDI handles are
 * held in unique_ptrs with matching deleters and a scoped Selection, so a capture releases them in
 * reverse order even when a step throws. WritePng needs COM initialised on the calling thread,
 * because it creates the imaging factory with CoCreateInstance.
 */
#include "tests/containers/window_image.h"

#include "platform/com/com_ptr.h"
#include "tests/module/module_file.h"

#include <wincodec.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tamsel::test {
namespace {

// A DC from GetDC must be released against the same window, so the deleter carries the window
// handle.
struct WindowDcDeleter {
    HWND window;
    void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
struct MemoryDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using WindowDc = std::unique_ptr<std::remove_pointer_t<HDC>, WindowDcDeleter>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// Selects an object into a device context for as long as it lives.
class Selection {
public:
    // The previously selected object is kept so the destructor can put it back.
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        char status[16];
        // The buffer holds "0x" plus eight hex digits and the terminator, so any HRESULT fits.
        std::snprintf(status, sizeof status, "0x%08lX", static_cast<unsigned long>(hr));
        throw std::runtime_error(std::string(what) + " failed: " + status);
    }
}

}  // namespace

Image CaptureWindow(HWND window, const RECT& area) {
    Image image;
    image.width = area.right - area.left;
    image.height = area.bottom - area.top;
    // An area of zero or negative width or height is refused before any GDI handle is taken.
    if (image.width <= 0 || image.height <= 0)
        throw std::invalid_argument("empty capture area");

    const WindowDc windowDc(GetDC(window), WindowDcDeleter{window});
    if (!windowDc)
        throw std::runtime_error("GetDC failed");
    const MemoryDc memoryDc(CreateCompatibleDC(windowDc.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height makes row 0 the top row, which matches Image's y order, so the bits copy
    // over without flipping.
    info.bmiHeader.biHeight = -image.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const GdiObject bitmap(CreateDIBSection(windowDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The memory DC is checked only here, after the DIB section is made, but it is still checked
    // before it is used.
    if (!memoryDc || !bitmap || bits == nullptr)
        throw std::runtime_error("no memory bitmap for the capture");
    {
        const Selection selected(memoryDc.get(), bitmap.get());
        if (!BitBlt(memoryDc.get(), 0, 0, image.width, image.height, windowDc.get(), area.left, area.top, SRCCOPY))
            throw std::runtime_error("BitBlt from the window failed");
        // Pending GDI drawing is finished before the bits are read through the raw pointer.
        GdiFlush();
    }
    const auto* source = static_cast<const std::uint32_t*>(bits);
    image.pixels.assign(source, source + static_cast<std::size_t>(image.width * image.height));
    // The copy does not set the alpha byte, so it is forced to 0xFF to keep Image's rule that
    // alpha is always opaque.
    for (auto& pixel : image.pixels)
        pixel |= 0xFF000000u;
    return image;
}

Image Crop(const Image& image, int left, int top, int width, int height) {
    // Every pixel starts as opaque black. For example, a crop with left -2 and width 4 keeps its
    // first two columns black and fills the other two from source columns 0 and 1.
    Image cropped{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF000000u)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = left + x, sy = top + y;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height)
                cropped.pixels[static_cast<std::size_t>(y * width + x)] = image.At(sx, sy);
        }
    return cropped;
}

void WritePng(const Image& image, const std::wstring& path) {
    com::ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           factory.put_void()),
          "WIC factory");
    com::ComPtr<IWICStream> stream;
    Check(factory->CreateStream(stream.put()), "WIC stream");
    Check(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), "PNG file");
    com::ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), "PNG encoder");
    Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "PNG encoder start");
    com::ComPtr<IWICBitmapFrameEncode> frame;
    com::ComPtr<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.put(), options.put()), "PNG frame");
    Check(frame->Initialize(options.get()), "PNG frame start");
    Check(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)), "PNG size");
    // 0xAARRGGBB in memory is B, G, R, A: WIC's 32bppBGRA.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may change the format to the nearest one the encoder supports, so the result
    // is checked before any pixels are written.
    Check(frame->SetPixelFormat(&format), "PNG pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
        throw std::runtime_error("the PNG encoder does not take 32-bit BGRA pixels");
    // Rows of 32-bit pixels are already four-byte aligned, so the stride is just width times 4,
    // with no padding.
    const UINT stride = static_cast<UINT>(image.width) * 4;
    // WritePixels takes a non-const buffer, so it is given a copy of the image's pixels.
    std::vector<std::uint32_t> pixels = image.pixels;
    Check(frame->WritePixels(static_cast<UINT>(image.height), stride, stride * static_cast<UINT>(image.height),
                             reinterpret_cast<BYTE*>(pixels.data())),
          "PNG pixels");
    // The frame is committed before the encoder; the encoder's Commit finishes the file.
    Check(frame->Commit(), "PNG frame end");
    Check(encoder->Commit(), "PNG file end");
}

std::wstring PicturesFolder() {
    std::wstring folder = ProgramFolder() + L"test-pictures";
    // CreateDirectoryW fails harmlessly when the folder already exists, so its result is ignored.
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\containers";
    CreateDirectoryW(folder.c_str(), nullptr);
    // The trailing backslash lets callers append a file name directly.
    return folder + L"\\";
}

}  // namespace tamsel::test
