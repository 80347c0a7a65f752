// The control's picture for its container: drawn into the container's device context
// (IViewObject2) and handed out as an enhanced metafile or a bitmap (IDataObject).
#include "control/activex/ole_boundary.h"
#include "control/activex/ole_control.h"

#include <shlobj.h>

#include <array>

namespace tamsel::control::activex {
namespace {

// Every offered format asks for the whole picture, the content aspect with lindex -1, and no
// target device.
FORMATETC Format(CLIPFORMAT format, DWORD medium) { return {format, nullptr, DVASPECT_CONTENT, -1, medium}; }

// The list is built once, on first use. It is shared by CheckFormat, which checks requests against
// it, and by EnumFormatEtc, which hands it out.
const std::array<FORMATETC, 2>& PictureFormats() {
    static const std::array<FORMATETC, 2> formats = {Format(CF_ENHMETAFILE, TYMED_ENHMF), Format(CF_BITMAP, TYMED_GDI)};
    return formats;
}

// The aspect and lindex are checked before the format is looked up. A known clipboard format still
// fails when none of its requested media match. For example, CF_BITMAP with
// TYMED_HGLOBAL|TYMED_GDI gives S_OK, CF_BITMAP with TYMED_HGLOBAL alone gives DV_E_TYMED, and
// CF_TEXT gives DV_E_FORMATETC.
HRESULT CheckFormat(const FORMATETC* format) {
    if (format == nullptr)
        return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format->lindex != -1)
        return DV_E_LINDEX;
    for (const FORMATETC& offered : PictureFormats()) {
        if (format->cfFormat == offered.cfFormat)
            return (format->tymed & offered.tymed) != 0 ? S_OK : DV_E_TYMED;
    }
    return DV_E_FORMATETC;
}

}  // namespace

// --- IViewObject, IViewObject2 --------------------------------------------------------------

HRESULT OleControl::Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC draw, LPCRECTL bounds, LPCRECTL,
                         BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (index != -1)
        return DV_E_LINDEX;
    if (draw == nullptr || bounds == nullptr)
        return E_INVALIDARG;
    // Only the content aspect, lindex -1, a device context and bounds are used. The other
    // arguments are ignored, so there is no target device, no palette and no abort callback.
    return Boundary([&] {
        const LONG width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
        if (width == 0 || height == 0)
            return S_OK;  // nothing to see
        std::vector<Pixel> pixels;
        PaintForm(pixels);
        // Clearing the top byte leaves plain 0x00RRGGBB values, which an uncompressed 32-bit DIB
        // expects.
        for (Pixel& pixel : pixels)
            pixel &= 0x00FFFFFFu;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = FormDesign::kWidth;
        // A negative height makes the DIB top-down, so the first row in the vector is the top of
        // the picture.
        info.bmiHeader.biHeight = -FormDesign::kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // COLORONCOLOR drops pixels instead of blending them when the form is scaled down. The
        // previous mode is put back afterwards, but only if reading it succeeded (a result of 0).
        const int oldMode = SetStretchBltMode(draw, COLORONCOLOR);
        const int lines = StretchDIBits(draw, bounds->left, bounds->top, width, height, 0, 0, FormDesign::kWidth,
                                        FormDesign::kHeight, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        if (oldMode != 0)
            SetStretchBltMode(draw, oldMode);
        // StretchDIBits reports the number of scan lines it copied, so both 0 and GDI_ERROR count
        // as failure.
        return lines != 0 && lines != static_cast<int>(GDI_ERROR) ? S_OK : E_FAIL;
    });
}

// S_FALSE tells the container that no palette is needed. The out pointer is still cleared so that
// the caller never reads garbage.
HRESULT OleControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
    if (colors == nullptr)
        return E_POINTER;
    *colors = nullptr;
    return S_FALSE;  // no palette of its own
}

// The cookie is zeroed first, so a caller that ignores the error holds no stale value.
HRESULT OleControl::Freeze(DWORD, LONG, void*, DWORD* freeze) {
    if (freeze != nullptr)
        *freeze = 0;
    return E_NOTIMPL;
}

HRESULT OleControl::Unfreeze(DWORD) { return E_NOTIMPL; }

// A call with a null sink clears the stored sink. With ADVF_PRIMEFIRST the new sink is told at
// once that the view changed, so it redraws without waiting for the next change.
HRESULT OleControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    viewAspects_ = aspects;
    viewFlags_ = flags;
    viewSink_ = com::ComPtr<IAdviseSink>::Share(sink);
    if (viewSink_ && (flags & ADVF_PRIMEFIRST) != 0)
        viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;
}

HRESULT OleControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    if (aspects != nullptr)
        *aspects = viewAspects_;
    if (flags != nullptr)
        *flags = viewFlags_;
    // The stored pointer stays in viewSink_. The caller gets the pointer released from a temporary
    // ComPtr.
    if (sink != nullptr)
        *sink = com::ComPtr<IAdviseSink>(viewSink_).release();
    return S_OK;
}

HRESULT OleControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return GetExtent(aspect, size);
}

// --- IDataObject ------------------------------------------------------------------------------

HRESULT OleControl::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr)
        return E_INVALIDARG;
    *medium = STGMEDIUM{};
    if (const HRESULT hr = CheckFormat(format); FAILED(hr))
        return hr;
    return Boundary([&]() -> HRESULT {
        // Both media are drawn at the form's own size in pixels, so Draw never scales here.
        const RECTL bounds{0, 0, FormDesign::kWidth, FormDesign::kHeight};
        if (format->cfFormat == CF_ENHMETAFILE) {
            // The picture's frame is the control's extent, in HIMETRIC as containers size it.
            const RECT frame{0, 0, extent_.cx, extent_.cy};
            // Null file name: the metafile is kept in memory, and its reference device is the
            // screen.
            const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"Quirlet_V2\0Toolbar\0");
            if (dc == nullptr)
                return E_OUTOFMEMORY;
            const HRESULT hr = Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
            // The metafile is closed even when drawing failed, so the recording DC never leaks. A
            // handle that came back anyway is deleted again.
            const HENHMETAFILE picture = CloseEnhMetaFile(dc);
            if (FAILED(hr) || picture == nullptr) {
                if (picture != nullptr)
                    DeleteEnhMetaFile(picture);
                return FAILED(hr) ? hr : E_OUTOFMEMORY;
            }
            medium->tymed = TYMED_ENHMF;
            medium->hEnhMetaFile = picture;
            return S_OK;
        }
        const HDC screen = GetDC(nullptr);
        // The bitmap is made compatible with the screen and not with the memory DC. A fresh memory
        // DC holds only a one-pixel monochrome bitmap and would give a monochrome result.
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, FormDesign::kWidth, FormDesign::kHeight);
        const HDC memory = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HRESULT hr = bitmap != nullptr && memory != nullptr ? S_OK : E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) {
            const HGDIOBJ old = SelectObject(memory, bitmap);
            hr = Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0);
            // The old bitmap is selected back before the DC is deleted. A bitmap can be selected
            // into only one DC at a time, and the receiver has to select this one into its own.
            SelectObject(memory, old);
        }
        if (memory != nullptr)
            DeleteDC(memory);
        if (FAILED(hr)) {
            if (bitmap != nullptr)
                DeleteObject(bitmap);
            return hr;
        }
        medium->tymed = TYMED_GDI;
        medium->hBitmap = bitmap;
        return S_OK;
    });
}

HRESULT OleControl::GetDataHere(FORMATETC* format, STGMEDIUM*) {
    const HRESULT hr = CheckFormat(format);
    // Storage supplied by the caller cannot take over a freshly created GDI handle. Every valid
    // request is therefore refused with DATA_E_FORMATETC, and invalid ones report why they failed.
    return FAILED(hr) ? hr : DATA_E_FORMATETC;  // a picture needs a new handle every time
}

HRESULT OleControl::QueryGetData(FORMATETC* format) { return CheckFormat(format); }

HRESULT OleControl::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
    if (in == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = *in;
    // The target device is dropped, because the picture does not depend on one. Together with
    // DATA_S_SAMEFORMATETC this tells the caller that every request renders alike.
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT OleControl::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT OleControl::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    if (formats == nullptr)
        return E_POINTER;
    *formats = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;  // nothing can be set
    // The shell enumerator is given the two static formats, in order: the enhanced metafile first,
    // then the bitmap.
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(PictureFormats().size()), PictureFormats().data(), formats);
}

HRESULT OleControl::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
    if (connection == nullptr)
        return E_POINTER;
    *connection = 0;
    if (sink == nullptr)
        return E_INVALIDARG;
    if (const HRESULT hr = CheckFormat(format); FAILED(hr))
        return hr;
    // The advise holder is created lazily, on the first valid DAdvise. Until then DUnadvise
    // answers OLE_E_NOCONNECTION and EnumDAdvise returns a null enumerator with S_OK.
    if (!dataAdviseHolder_) {
        const HRESULT hr = CreateDataAdviseHolder(dataAdviseHolder_.put());
        if (FAILED(hr))
            return hr;
    }
    return dataAdviseHolder_->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
}

HRESULT OleControl::DUnadvise(DWORD connection) {
    return dataAdviseHolder_ ? dataAdviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT OleControl::EnumDAdvise(IEnumSTATDATA** advise) {
    if (advise == nullptr)
        return E_POINTER;
    *advise = nullptr;
    return dataAdviseHolder_ ? dataAdviseHolder_->EnumAdvise(advise) : S_OK;
}

}  // namespace tamsel::control::activex
