// One picture of the toolbar for both platforms: the README's picture (made by tamsel-host's
// snapshot on Linux, three times the form's size) is what the control's window shows under
// Windows in the same state, pixel for pixel.
#include "tests/activex/test_container.h"

#include <wincodec.h>

namespace tamsel::test {
namespace {

// The README's picture as 0x00RRGGBB pixels, read by the system's image decoder.
std::vector<DWORD> ReadmePicture(UINT& width, UINT& height) {
    std::wstring path = L"Z:";
    for (const char c : std::string(TAMSEL_SOURCE_DIR) + "/docs/toolbar.png")
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    ComPtr<IWICImagingFactory> factory;
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               factory.put_void()),
              S_OK);
    if (!factory)
        return {};
    ComPtr<IWICBitmapDecoder> decoder;
    EXPECT_EQ(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                 decoder.put()),
              S_OK);
    if (!decoder)
        return {};
    ComPtr<IWICBitmapFrameDecode> frame;
    EXPECT_EQ(decoder->GetFrame(0, frame.put()), S_OK);
    ComPtr<IWICFormatConverter> converter;
    factory->CreateFormatConverter(converter.put());
    EXPECT_EQ(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                    WICBitmapPaletteTypeCustom),
              S_OK);
    converter->GetSize(&width, &height);
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    EXPECT_EQ(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                    reinterpret_cast<BYTE*>(pixels.data())),
              S_OK);
    for (DWORD& p : pixels)
        p &= 0x00FFFFFFu;
    return pixels;
}

TEST(ReadmePicture, TheWindowShowsThePictureOfTheReadme) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        UINT width = 0, height = 0;
        const std::vector<DWORD> readme = ReadmePicture(width, height);
        ASSERT_EQ(width, 202u * 3);
        ASSERT_EQ(height, 81u * 3);

        HookedCommands commands;
        ActiveControl a(commands);
        ClickAt(a.window, 111, 20);  // Image1: the variant bar opens
        const std::vector<DWORD> window = CaptureWindow(a.window);
        int differing = 0;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                differing += readme[y * width + x] != window[(y / 3) * 202 + x / 3];
        EXPECT_EQ(differing, 0);
    }
    CoUninitialize();
}

}  // namespace
}  // namespace tamsel::test
