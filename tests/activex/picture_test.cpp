// The toolbar's picture: the window paints exactly what the painter draws for the snapshot,
// and so do IViewObject::Draw and the data object's metafile and bitmap.
#include "tests/activex/test_container.h"

namespace tamsel::test {
namespace {

TEST(Picture, WindowPaintsThePaintersPixels) {
    HookedCommands commands;
    ActiveControl a(commands);
    // The painter's picture of the current snapshot is the reference that the window capture must
    // equal pixel for pixel.
    const std::vector<DWORD> expected = PainterPicture(a.control);
    EXPECT_EQ(CaptureWindow(a.window), expected);

    // After the variant bar opens and a selection enables the buttons, still the same.
    ClickAt(a.window, 111, 20);  // Image1
    auto addin = As<IHostFormAddin>(a.control, IID_IHostFormAddin);
    const auto table = com::UniqueBstr::FromUtf8("SAMPLE"), key = com::UniqueBstr::FromUtf8("SAMPLE0000000001");
    ASSERT_EQ(addin->SelectionChanged(table.get(), key.get()), S_OK);
    const std::vector<DWORD> changed = PainterPicture(a.control);
    // The picture must really change, or the equality that follows would prove nothing about
    // repainting.
    EXPECT_NE(changed, expected);
    EXPECT_EQ(CaptureWindow(a.window), changed);
}

TEST(Picture, TheWindowsOwnDeviceContextShowsThePicture) {
    HookedCommands commands;
    ActiveControl a(commands);
    // Copies the window's 202 by 81 pixels straight from its own device context, without sending a
    // paint message.
    const auto screen = [&] {
        return Capture(202, 81, [&](HDC dc) {
            const HDC window = GetDC(a.window);
            BitBlt(dc, 0, 0, 202, 81, window, 0, 0, SRCCOPY);
            ReleaseDC(a.window, window);
        });
    };
    // Forces one synchronous paint before the first copy.
    InvalidateRect(a.window, nullptr, FALSE);
    UpdateWindow(a.window);
    const auto first = screen();
    EXPECT_EQ(first, PainterPicture(a.control));
    // A click repaints at once, without waiting for the message loop.
    ClickAt(a.window, 111, 20);
    const auto opened = screen();
    // After the click the window's device context already shows the new picture, both different
    // from before and equal to the painter's.
    EXPECT_NE(opened, first);
    EXPECT_EQ(opened, PainterPicture(a.control));
}

TEST(Picture, WindowRepaintsFromItsOwnPaintMessage) {
    HookedCommands commands;
    ActiveControl a(commands);
    // Messages still pending from creation are handled first, so the event list cleared next only
    // collects the forced paint.
    PumpMessages();
    a.sink.events.clear();
    InvalidateRect(a.window, nullptr, FALSE);
    UpdateWindow(a.window);
    // One forced paint raises OnPaint exactly once.
    EXPECT_EQ(a.sink.events, std::vector<std::string>{"OnPaint"});
    // Drawn into a memory bitmap first: the background is never erased on its own.
    EXPECT_EQ(SendMessageW(a.window, WM_ERASEBKGND, 0, 0), 1);
}

TEST(Picture, DrawIntoTheContainersDeviceContextWithoutActivation) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto view = As<IViewObject2>(control, IID_IViewObject2);
    const std::vector<DWORD> expected = PainterPicture(control);
    // Bounds equal to the control's size in pixels make Draw map the picture one to one.
    const RECTL bounds{0, 0, 202, 81};
    HRESULT hr = E_FAIL;
    const auto drawn = Capture(202, 81, [&](HDC dc) {
        hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(drawn, expected);

    // Scaled to twice the size, each pixel becomes four.
    const RECTL twice{0, 0, 404, 162};
    const auto doubled = Capture(404, 162, [&](HDC dc) {
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &twice, nullptr, nullptr, 0);
    });
    // Every 7th row and 5th column is sampled. At double scale, source pixel (x, y) covers columns
    // 2x to 2x+1 and rows 2y to 2y+1, so (2x+1, 2y+1) must match; x=5, y=7 checks index 15*404+11.
    for (int y = 0; y < 81; y += 7)
        for (int x = 0; x < 202; x += 5)
            ASSERT_EQ(doubled[static_cast<std::size_t>((2 * y + 1) * 404 + 2 * x + 1)], expected[static_cast<std::size_t>(y * 202 + x)]);

    SIZEL extent{};
    EXPECT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
    // The extent is in HIMETRIC: 202 pixels at 96 per inch, with 2540 HIMETRIC per inch, gives
    // MulDiv(202, 2540, 96) = 5345 after rounding.
    EXPECT_EQ(extent.cx, MulDiv(202, 2540, 96));
}

TEST(Picture, DrawRefusesWhatItCannotDrawAndDrawsNothingIntoAnEmptyRectangle) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto view = As<IViewObject2>(control, IID_IViewObject2);
    // empty has zero width, since left and right are both 5, even though its height is 35.
    const RECTL bounds{0, 0, 202, 81}, empty{5, 5, 5, 40};
    Capture(202, 81, [&](HDC dc) {
        // Only the content aspect with lindex -1 is drawn; any other aspect or index gets its own
        // error, and so does a missing rectangle or device context.
        EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
                  DV_E_DVASPECT);
        EXPECT_EQ(view->Draw(DVASPECT_CONTENT, 3, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
                  DV_E_LINDEX);
        EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, nullptr, nullptr, nullptr, 0),
                  E_INVALIDARG);
    });
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr, nullptr, 0),
              E_INVALIDARG);
    const auto untouched = Capture(202, 81, [&](HDC dc) {
        EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &empty, nullptr, nullptr, 0), S_OK);
    });
    // Every pixel still holds 0x00ABCDEF, the value the capture has when nothing draws into it, so
    // Draw succeeded without painting.
    EXPECT_EQ(untouched, std::vector<DWORD>(202 * 81, 0x00ABCDEFu));
}

TEST(Picture, ViewAdviseHearsOfChangesOfTheForm) {
    HookedCommands commands;
    ActiveControl a(commands);
    auto view = As<IViewObject2>(a.control, IID_IViewObject2);
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, static_cast<IAdviseSink*>(&a.site)), S_OK);
    DWORD aspects = 0;
    ComPtr<IAdviseSink> sink;
    ASSERT_EQ(view->GetAdvise(&aspects, nullptr, sink.put()), S_OK);
    EXPECT_EQ(aspects, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(sink.get(), static_cast<IAdviseSink*>(&a.site));
    // GetAdvise returned a counted reference to the site; it is dropped here before the site's log
    // is cleared and checked.
    sink.reset();
    a.site.Clear();
    ClickAt(a.window, 111, 20);
    EXPECT_TRUE(a.site.Called("OnViewChange"));
    // A sink that asks to be primed hears at once.
    a.site.Clear();
    // ADVF_PRIMEFIRST makes SetAdvise call OnViewChange at once, exactly once, before anything has
    // changed.
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, ADVF_PRIMEFIRST, static_cast<IAdviseSink*>(&a.site)), S_OK);
    EXPECT_EQ(a.site.log, std::vector<std::string>{"OnViewChange"});
    // A null sink ends the advise, so the control no longer calls the site.
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, nullptr), S_OK);
}

TEST(Picture, DataObjectGivesThePictureAsMetafileAndBitmap) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto data = As<IDataObject>(control, IID_IDataObject);
    const std::vector<DWORD> expected = PainterPicture(control);

    // Content aspect, no target device, lindex -1, delivered as an enhanced metafile handle.
    FORMATETC emf{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    EXPECT_EQ(data->QueryGetData(&emf), S_OK);
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&emf, &medium), S_OK);
    ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_ENHMF));
    const RECT all{0, 0, 202, 81};
    const auto played = Capture(202, 81, [&](HDC dc) { PlayEnhMetaFile(dc, medium.hEnhMetaFile, &all); });
    // The metafile is as large as the control's extent; played at the form's size it is the
    // same picture but for the rounding of the scale between the two.
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(medium.hEnhMetaFile, sizeof header, &header), 0u);
    // The metafile frame uses the same HIMETRIC size as GetExtent: 5345 wide and MulDiv(81, 2540,
    // 96) = 2143 high.
    EXPECT_EQ(header.rclFrame.right - header.rclFrame.left, MulDiv(202, 2540, 96));
    EXPECT_EQ(header.rclFrame.bottom - header.rclFrame.top, MulDiv(81, 2540, 96));
    std::size_t same = 0;
    for (std::size_t i = 0; i < played.size(); ++i)
        same += played[i] == expected[i];
    // More than 95 percent of the 202 by 81 = 16362 pixels must match, meaning more than 15543,
    // which allows for the scale's rounding.
    EXPECT_GT(same, played.size() * 95 / 100);
    // Releasing the medium deletes the metafile handle; the same STGMEDIUM is reused for the
    // bitmap.
    ReleaseStgMedium(&medium);

    FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    ASSERT_EQ(data->GetData(&bitmap, &medium), S_OK);
    ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_GDI));
    BITMAP size{};
    GetObjectW(medium.hBitmap, sizeof size, &size);
    EXPECT_EQ(size.bmWidth, 202);
    EXPECT_EQ(size.bmHeight, 81);
    const auto copied = Capture(202, 81, [&](HDC dc) {
        // The bitmap is selected into a memory DC for the copy; the old object is put back before
        // the DC is deleted.
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, medium.hBitmap);
        BitBlt(dc, 0, 0, 202, 81, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    });
    EXPECT_EQ(copied, expected);
    ReleaseStgMedium(&medium);

    // What it does not offer, it says so.
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Each mismatch has its own code: an unknown format gives DV_E_FORMATETC, a known format in
    // the wrong medium DV_E_TYPEMISMATCH, and a wrong aspect DV_E_DVASPECT.
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(&text, &medium), DV_E_FORMATETC);
    FORMATETC wrongMedium{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&wrongMedium), DV_E_TYMED);
    FORMATETC icon{CF_ENHMETAFILE, nullptr, DVASPECT_ICON, -1, TYMED_ENHMF};
    EXPECT_EQ(data->QueryGetData(&icon), DV_E_DVASPECT);
    EXPECT_EQ(data->SetData(&emf, &medium, FALSE), E_NOTIMPL);

    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.put()), S_OK);
    FORMATETC listed[3];
    ULONG count = 0;
    // Asking for three entries shows that only two are offered: the metafile first, then the
    // bitmap.
    formats->Next(3, listed, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(listed[0].cfFormat, CF_ENHMETAFILE);
    EXPECT_EQ(listed[1].cfFormat, CF_BITMAP);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, formats.put()), E_NOTIMPL);

    // A container that watches the data hears when the picture changes.
    TestSite watcher(nullptr);
    DWORD connection = 0;
    // Advise on the metafile format; changing the color changes the picture, so the watcher hears
    // OnDataChange.
    ASSERT_EQ(data->DAdvise(&emf, 0, static_cast<IAdviseSink*>(&watcher), &connection), S_OK);
    ASSERT_EQ(As<IQuirlet_V2>(control, IID_IQuirlet_V2)->put_Color(RGB(0x20, 0x40, 0x60)), S_OK);
    EXPECT_TRUE(watcher.Called("OnDataChange"));
    EXPECT_EQ(data->DUnadvise(connection), S_OK);
    // The connection is gone after the first DUnadvise, so a second call with the same cookie gets
    // OLE_E_NOCONNECTION.
    EXPECT_EQ(data->DUnadvise(connection), OLE_E_NOCONNECTION);
    // After DUnadvise the control holds no reference to the watcher.
    EXPECT_EQ(watcher.refs, 0u);
}

}  // namespace
}  // namespace tamsel::test
