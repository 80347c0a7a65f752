// The tools the container tests see with: a window's pixels read back from its device context
// under Wine's null graphics driver, PNG files that decode to the same pixels, and the region
// comparison, which must tell apart every state a click or a selection can leave and must
// overlook a slightly different shade.
#include "tests/containers/form_container.h"
#include "tests/containers/toolbar_reference.h"
#include "tests/containers/window_image.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <functional>
#include <set>
#include <sstream>

namespace tamsel::test {
namespace {

std::set<std::string> DifferingRegions(const std::string& report) {
    std::set<std::string> names;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(0, line.find(':')));
    return names;
}

const SIZE kWholeForm{control::FormDesign::kWidth, control::FormDesign::kHeight};

TEST(ToolbarComparison, SameStateMatchesAlsoInAnotherShade) {
    const Image drawn = PaintToolbar(ToolbarAtStart());
    EXPECT_EQ(CompareToolbar(drawn, drawn, kWholeForm), "");
    Image shaded = drawn;
    for (auto& pixel : shaded.pixels)
        pixel = (pixel & 0xFFF0F0F0u) | 0x00080808u;  // every channel within 8 of its value
    EXPECT_EQ(CompareToolbar(shaded, drawn, kWholeForm), "");
}

// Each change a click or a selection makes, and the regions where a person sees it.
TEST(ToolbarComparison, TellsApartEveryStateAClickOrSelectionLeaves) {
    struct Case {
        const char* change;
        std::function<void(control::ToolbarForm&)> apply;
        std::set<std::string> regions;
    };
    const Case cases[] = {
        {"report button enabled", [](auto& f) { f["SpeedButton1"].enabled = true; }, {"SpeedButton1"}},
        {"grid button enabled", [](auto& f) { f["SpeedButton4"].enabled = true; }, {"SpeedButton4"}},
        {"areas button disabled", [](auto& f) { f["SpeedButton7"].enabled = false; }, {"SpeedButton7"}},
        // Image1's triangle lies on the report button's lower right corner: a region shared.
        {"report button shows image 1", [](auto& f) { ShowImage(f, "SpeedButton1", 1); },
         {"SpeedButton1", "Image1"}},
        {"grid button shows image 3", [](auto& f) { ShowImage(f, "SpeedButton4", 3); }, {"SpeedButton4"}},
        {"report button flat", [](auto& f) { f["SpeedButton1"].flat = true; }, {"SpeedButton1", "Image1"}},
        {"variant bar open",
         [](auto& f) { f["ToolBar1"].visible = true; },
         {"ToolBar1", "SpeedButton2", "SpeedButton3", "SpeedButton5"}},
        {"second variant down on the open bar",
         [](auto& f) {
             f["ToolBar1"].visible = true;
             f["SpeedButton3"].down = true;
         },
         {"ToolBar1", "SpeedButton2", "SpeedButton3", "SpeedButton5"}},
        {"second variant down on the closed bar", [](auto& f) { f["SpeedButton3"].down = true; }, {}},
    };
    const Image start = PaintToolbar(ToolbarAtStart());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        control::ToolbarForm changed = ToolbarAtStart();
        c.apply(changed);
        EXPECT_EQ(DifferingRegions(CompareToolbar(PaintToolbar(changed), start, kWholeForm)), c.regions);
    }
    // The open bar with the second variant down differs from the open bar alone in that button
    // (and in the bar that holds it).
    control::ToolbarForm open = ToolbarAtStart();
    open["ToolBar1"].visible = true;
    control::ToolbarForm pressed = open;
    pressed["SpeedButton3"].down = true;
    EXPECT_EQ(DifferingRegions(CompareToolbar(PaintToolbar(pressed), PaintToolbar(open), kWholeForm)),
              (std::set<std::string>{"SpeedButton3", "ToolBar1"}));
}

TEST(ToolbarComparison, RegionsOutsideTheVisiblePartAreNotCompared) {
    const Image start = PaintToolbar(ToolbarAtStart());
    control::ToolbarForm open = ToolbarAtStart();
    open["ToolBar1"].visible = true;
    // A window 100 pixels wide shows the grid, altitude and area buttons only.
    EXPECT_EQ(CompareToolbar(PaintToolbar(open), start, SIZE{100, 81}), "");
}

// A window that shows an image as its painting, as the control shows its toolbar.
LRESULT CALLBACK ShowImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        const auto* image = reinterpret_cast<const Image*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, image->width, -image->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image->width), static_cast<DWORD>(image->height), 0, 0, 0,
                          static_cast<UINT>(image->height), image->pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowCapture, ReadsWhatAChildWindowPaintedFromItsParentsDeviceContext) {
    const Image drawn = PaintToolbar(ToolbarAtStart());
    WNDCLASSW kind{};
    kind.lpfnWndProc = ShowImageProc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"TamselShowImage";
    RegisterClassW(&kind);
    FormContainer form;
    HWND shown = CreateWindowExW(0, L"TamselShowImage", L"", WS_CHILD | WS_VISIBLE, 30, 7, drawn.width, drawn.height,
                                 form.Panel(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shown, nullptr);
    SetWindowLongPtrW(shown, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&drawn));
    InvalidateRect(shown, nullptr, FALSE);
    PumpMessages();

    RECT panelArea;
    GetClientRect(form.Panel(), &panelArea);
    const Image panel = CaptureWindow(form.Panel(), panelArea);
    EXPECT_TRUE(Crop(panel, 30, 7, drawn.width, drawn.height).pixels == drawn.pixels);
    // Around it the panel's own colour.
    EXPECT_EQ(panel.At(29, 7), 0xFFC8D8F0u);
    EXPECT_EQ(panel.At(30 + drawn.width, 7 + drawn.height), 0xFFC8D8F0u);
    DestroyWindow(shown);
}

TEST(WindowCapture, PngFileDecodesToTheSamePixels) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const Image drawn = PaintToolbar(ToolbarAtStart());
    const std::wstring path = PicturesFolder() + L"painter_start.png";
    WritePng(drawn, path);

    com::ComPtr<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               factory.put_void()),
              S_OK);
    com::ComPtr<IWICBitmapDecoder> decoder;
    ASSERT_EQ(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                 decoder.put()),
              S_OK);
    GUID container{};
    decoder->GetContainerFormat(&container);
    EXPECT_TRUE(IsEqualGUID(container, GUID_ContainerFormatPng));
    com::ComPtr<IWICBitmapFrameDecode> frame;
    ASSERT_EQ(decoder->GetFrame(0, frame.put()), S_OK);
    com::ComPtr<IWICFormatConverter> converter;
    ASSERT_EQ(factory->CreateFormatConverter(converter.put()), S_OK);
    ASSERT_EQ(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              S_OK);
    UINT width = 0, height = 0;
    converter->GetSize(&width, &height);
    ASSERT_EQ(width, static_cast<UINT>(drawn.width));
    ASSERT_EQ(height, static_cast<UINT>(drawn.height));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    ASSERT_EQ(converter->CopyPixels(nullptr, width * 4, width * height * 4, reinterpret_cast<BYTE*>(pixels.data())),
              S_OK);
    EXPECT_TRUE(pixels == drawn.pixels);
    converter.reset();
    frame.reset();
    decoder.reset();
    factory.reset();
    CoUninitialize();
}

}  // namespace
}  // namespace tamsel::test
