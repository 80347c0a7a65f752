/*
 * Hosts an ActiveX control in a parent window as a form would, for tests. Activate takes the
 * control's IOleObject, sets this object as its client site before or after InitNew as the
 * control's misc status asks, gives host names and an extent in HIMETRIC, runs it and activates it
 * in place. Deactivate undoes those steps in reverse order. While active, the control calls back
 * into this one object through its client-site, in-place-site, control-site and ambient-property
 * interfaces, and the nested Frame answers the in-place-frame calls. State such as position_, the
 * held control pointers and every ambient property requested is kept on the site for the tests to
 * inspect.
 */
#include "tests/containers/control_site.h"

#include <olectl.h>

namespace tamsel::test {
namespace {

// HIMETRIC units are hundredths of a millimetre, 2540 to the inch.
constexpr long kHimetricPerInch = 2540;

// Pixels to HIMETRIC at the screen's resolution, and back.
long PixelsToHimetric(long pixels, int pixelsPerInch) { return MulDiv(pixels, kHimetricPerInch, pixelsPerInch); }
// MulDiv rounds to the nearest value. At 96 dpi, 100 pixels give 2646 HIMETRIC, and 2646 HIMETRIC
// give back 100 pixels.
long HimetricToPixels(long himetric, int pixelsPerInch) { return MulDiv(himetric, pixelsPerInch, kHimetricPerInch); }

// Reads the screen's logical resolution on every call, so the conversions follow the current
// setting.
int ScreenPixelsPerInch(bool horizontal) {
    HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return perInch;
}

VARIANT BoolVariant(bool value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Writes through the I4 member, so it serves any 32-bit VARIANT type passed in.
VARIANT Int32Variant(VARTYPE type, LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    V_I4(&v) = value;
    return v;
}

}  // namespace

// The frame is given a reference to this site and the frame window.
ControlSite::ControlSite(HWND parent, HWND frame, const RECT& position)
    : parent_(parent), frame_(*this, frame), position_(position) {}

com::ComPtr<ControlSite> ControlSite::Create(HWND parent, HWND frame, const RECT& position) {
    return com::ComPtr<ControlSite>::Attach(new ControlSite(parent, frame, position));
}

HRESULT ControlSite::Activate(IUnknown* control) {
    if (control == nullptr)
        return E_POINTER;
    HRESULT hr = control->QueryInterface(IID_IOleObject, object_.put_void());
    if (FAILED(hr))
        return hr;
    IOleClientSite* self = this;

    DWORD misc = 0;
    object_->GetMiscStatus(DVASPECT_CONTENT, &misc);
    // When the control asks for its site first, it gets the site before InitNew so it can read
    // ambient properties while it initialises.
    if (misc & OLEMISC_SETCLIENTSITEFIRST) {
        if (FAILED(hr = object_->SetClientSite(self)))
            return hr;
        clientSiteSet_ = true;
    }
    // A control placed anew starts from its initial state; one that already has it says so.
    com::ComPtr<IPersistStreamInit> persist;
    if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void()))) {
        hr = persist->InitNew();
        if (FAILED(hr) && hr != E_UNEXPECTED)
            return hr;
    }
    // Otherwise the site is set after InitNew; either way, clientSiteSet_ tells Deactivate to
    // detach it.
    if (!clientSiteSet_) {
        if (FAILED(hr = object_->SetClientSite(self)))
            return hr;
        clientSiteSet_ = true;
    }
    object_->SetHostNames(L"Beobachtungen", L"TfrmObservations");

    // Converts the pixel rectangle to HIMETRIC for each axis; for example, a width of 96 pixels at
    // 96 dpi becomes 2540.
    SIZEL extent{PixelsToHimetric(position_.right - position_.left, ScreenPixelsPerInch(true)),
                 PixelsToHimetric(position_.bottom - position_.top, ScreenPixelsPerInch(false))};
    object_->SetExtent(DVASPECT_CONTENT, &extent);
    // OleRun puts the control in the running state before the in-place verb.
    if (FAILED(hr = OleRun(control)))
        return hr;
    if (FAILED(hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, self, 0, parent_, &position_)))
        return hr;
    // inPlaceObject_ is set only after activation succeeded, so ControlWindow gives null until
    // then.
    if (FAILED(hr = control->QueryInterface(IID_IOleInPlaceObject, inPlaceObject_.put_void())))
        return hr;
    return S_OK;
}

// The control leaves in-place activation first, then the frame drops its active object, then the
// control is closed without saving and its site is cleared. Each step checks its pointer, so a
// second call does nothing.
void ControlSite::Deactivate() {
    if (inPlaceObject_)
        inPlaceObject_->InPlaceDeactivate();
    inPlaceObject_.reset();
    frame_.active.reset();
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        if (clientSiteSet_)
            object_->SetClientSite(nullptr);
    }
    clientSiteSet_ = false;
    object_.reset();
}

// Null when the control is not in place or reports no window.
HWND ControlSite::ControlWindow() const {
    HWND window = nullptr;
    if (!inPlaceObject_ || FAILED(inPlaceObject_->GetWindow(&window)))
        return nullptr;
    return window;
}

// IUnknown is answered through the client-site pointer, so every query yields the same identity;
// IOleWindow goes through the in-place site.
HRESULT ControlSite::QueryInterface(REFIID riid, void** object) {
    IOleClientSite* site = this;
    IOleInPlaceSite* inPlace = this;
    IOleControlSite* control = this;
    IDispatch* ambient = this;
    return com::AnswerQueryInterface(riid, object,
                                     {{IID_IUnknown, site},
                                      {IID_IOleClientSite, site},
                                      {IID_IOleWindow, inPlace},
                                      {IID_IOleInPlaceSite, inPlace},
                                      {IID_IOleControlSite, control},
                                      {IID_IDispatch, ambient}});
}

// --- IOleClientSite -------------------------------------------------------------------------

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    // The out pointer is nulled before refusing, so a caller never reads stale memory.
    if (moniker != nullptr)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** container) {
    if (container != nullptr)
        *container = nullptr;
    return E_NOINTERFACE;
}

// --- IOleInPlaceSite ------------------------------------------------------------------------

HRESULT ControlSite::GetWindow(HWND* window) {
    // The control's window is placed in parent_.
    if (window == nullptr)
        return E_POINTER;
    *window = parent_;
    return S_OK;
}

HRESULT ControlSite::OnInPlaceActivate() {
    inPlaceActive_ = true;
    return S_OK;
}

// The frame is AddRef'd because the caller receives a reference. A null document means there is no
// separate document window, and the clip is the parent's whole client area.
HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr)
        return E_POINTER;
    frame_.AddRef();
    *frame = &frame_;
    *document = nullptr;
    *position = position_;
    GetClientRect(parent_, clip);
    info->fMDIApp = FALSE;
    HWND frameWindow = nullptr;
    frame_.GetWindow(&frameWindow);
    info->hwndFrame = frameWindow;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivate() {
    inPlaceActive_ = false;
    return S_OK;
}

// Only deactivates; there is no undo state to restore.
HRESULT ControlSite::DeactivateAndUndo() {
    return inPlaceObject_ ? inPlaceObject_->InPlaceDeactivate() : S_OK;
}

// Stores the control's requested rectangle and passes it back to the control, clipped to the
// parent's client area, so the control's own size request takes effect.
HRESULT ControlSite::OnPosRectChange(LPCRECT position) {
    if (position == nullptr)
        return E_POINTER;
    position_ = *position;
    if (inPlaceObject_) {
        RECT clip;
        GetClientRect(parent_, &clip);
        return inPlaceObject_->SetObjectRects(&position_, &clip);
    }
    return S_OK;
}

// --- IOleControlSite ------------------------------------------------------------------------

HRESULT ControlSite::GetExtendedControl(IDispatch** extended) {
    if (extended != nullptr)
        *extended = nullptr;
    return E_NOTIMPL;
}

// HIMETRIC-to-container is checked first; for example, 2540 HIMETRIC at 96 dpi gives 96.0. The
// other direction truncates the float before converting. Neither flag set gives E_INVALIDARG.
HRESULT ControlSite::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
    if (himetric == nullptr || container == nullptr)
        return E_POINTER;
    const int perInchX = ScreenPixelsPerInch(true), perInchY = ScreenPixelsPerInch(false);
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        container->x = static_cast<float>(HimetricToPixels(himetric->x, perInchX));
        container->y = static_cast<float>(HimetricToPixels(himetric->y, perInchY));
    } else if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
        himetric->x = PixelsToHimetric(static_cast<long>(container->x), perInchX);
        himetric->y = PixelsToHimetric(static_cast<long>(container->y), perInchY);
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

// --- IDispatch: ambient properties ----------------------------------------------------------

HRESULT ControlSite::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}

// No name is known, so every requested DISPID is set to unknown.
HRESULT ControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* dispids) {
    for (UINT i = 0; dispids != nullptr && i < count; ++i)
        dispids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ControlSite::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                            UINT*) {
    // Every request is recorded before the flags are checked, so puts and unknown members appear
    // in ambientRequests_ too.
    ambientRequests_.push_back(member);
    if (!(flags & DISPATCH_PROPERTYGET) || result == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    switch (member) {
    case DISPID_AMBIENT_USERMODE:
        *result = BoolVariant(true);  // run time, not design time
        return S_OK;
    // The control is told it is live, with no grab handles, hatching, default-button display,
    // message reflection or mnemonics.
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_MESSAGEREFLECT:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
        *result = BoolVariant(false);
        return S_OK;
    // A value with the top bit set is an OLE system-colour reference; the low bits carry the
    // colour index.
    case DISPID_AMBIENT_BACKCOLOR:
        *result = Int32Variant(VT_I4, static_cast<LONG>(0x80000000u | COLOR_BTNFACE));
        return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
        *result = Int32Variant(VT_I4, static_cast<LONG>(0x80000000u | COLOR_BTNTEXT));
        return S_OK;
    // Reports a German locale to the control.
    case DISPID_AMBIENT_LOCALEID:
        *result = Int32Variant(VT_I4, MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// --- The frame ------------------------------------------------------------------------------

HRESULT ControlSite::Frame::QueryInterface(REFIID riid, void** object) {
    // Every frame interface maps to the same pointer, so identity holds across queries.
    IOleInPlaceFrame* self = this;
    return com::AnswerQueryInterface(riid, object,
                                     {{IID_IUnknown, self},
                                      {IID_IOleWindow, self},
                                      {IID_IOleInPlaceUIWindow, self},
                                      {IID_IOleInPlaceFrame, self}});
}

HRESULT ControlSite::Frame::GetWindow(HWND* window) {
    if (window == nullptr)
        return E_POINTER;
    *window = window_;
    return S_OK;
}

// Offers the frame window's whole client area as the border.
HRESULT ControlSite::Frame::GetBorder(LPRECT border) {
    if (border == nullptr)
        return E_POINTER;
    GetClientRect(window_, border);
    return S_OK;
}

HRESULT ControlSite::Frame::SetBorderSpace(LPCBORDERWIDTHS widths) {
    // Asking for none is always granted; any tool space is not there to give.
    if (widths == nullptr)
        return S_OK;
    return (widths->left | widths->top | widths->right | widths->bottom) == 0 ? S_OK : INPLACE_E_NOTOOLSPACE;
}

// Holds the object the control reports as active; a null object clears it, and Deactivate clears
// it too.
HRESULT ControlSite::Frame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
    active = com::ComPtr<IOleInPlaceActiveObject>::Share(object);
    return S_OK;
}

// Zero widths for groups 0, 2 and 4, the container's menu groups, mean the container contributes
// no menus.
HRESULT ControlSite::Frame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths) {
    if (widths != nullptr)
        widths->width[0] = widths->width[2] = widths->width[4] = 0;
    return S_OK;
}

}  // namespace tamsel::test
