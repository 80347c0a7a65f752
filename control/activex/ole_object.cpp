// The control as an embedded object: its client site, in-place activation with its window,
// UI activation, extents, advises, and the ambient properties of its container.
#include "control/activex/ole_boundary.h"
#include "control/activex/ole_control.h"
#include "control/plovana_v2_ids.h"
#include "control/quirlet_v2.h"
#include "control/toolbar_painter.h"

#include <olectl.h>

namespace tamsel::control::activex {
namespace {

// Misc status of the content aspect, as registered: recompose on resize, can't link inside,
// inside-out, activate when visible, acts like a label, simple frame, set client site first.
constexpr DWORD kContentMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                     OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_ACTSLIKELABEL | OLEMISC_SIMPLEFRAME |
                                     OLEMISC_SETCLIENTSITEFIRST;
// Ties these flags to the literal that QuickActivate hands back as dwMiscStatus, so GetMiscStatus
// and quick activation report the same mask; changing a flag here fails the build until that
// literal is changed too.
static_assert(kContentMiscStatus == 205201);

// Pixels at 96 dpi to HIMETRIC (hundredths of a millimetre).
LONG Himetric(int pixels) { return MulDiv(pixels, 2540, 96); }

// A property of the container's ambient dispatch; false when it does not answer.
bool ReadAmbient(IDispatch& ambient, DISPID dispid, VARIANT& value) {
    // A property get takes no arguments, so the parameter block is empty but still passed.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Initialised before the call, so the slot holds VT_EMPTY when Invoke fills nothing in.
    VariantInit(&value);
    // Any failure, including a container that has no such ambient, counts as no answer, and the
    // caller keeps its default.
    return SUCCEEDED(ambient.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                    nullptr, nullptr));
}

}  // namespace

// The extent starts at the form's design size in HIMETRIC; for example, a width of 192 pixels
// becomes MulDiv(192, 2540, 96) = 5080.
OleControl::OleControl(TQuirlet_V2& control)
    : control_(control), window_(*this), extent_{Himetric(FormDesign::kWidth), Himetric(FormDesign::kHeight)} {
    // Starts the control out clean, so a container asking IsDirty before any change is not told to
    // save.
    MarkClean();
}

// Destruction goes through Shutdown, not DeactivateInPlace, so no site is called from the
// destructor.
OleControl::~OleControl() { Shutdown(); }

// Unlike DeactivateInPlace, no site, frame or document window is told anything here; only the
// window and the two flags are reset.
void OleControl::Shutdown() {
    // The last reference is gone: the window goes without calling a site that let it go.
    window_.Destroy();
    // Cleared after the window is gone, so later DeactivateInPlace and ActivateUi calls return at
    // their first check.
    inPlaceActive_ = uiActive_ = false;
}

// Answers one interface of this object with an added reference, or false with *object untouched;
// the static_casts pick the right base in the multiple inheritance, so each pointer has the layout
// its interface expects.
bool OleControl::Find(REFIID riid, void** object) {
    IUnknown* found = nullptr;
    if (riid == IID_IOleObject)
        found = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
        found = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        found = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IOleControl)
        found = static_cast<IOleControl*>(this);
    else if (riid == IID_IViewObject || riid == IID_IViewObject2)
        found = static_cast<IViewObject2*>(this);
    else if (riid == IID_IDataObject)
        found = static_cast<IDataObject*>(this);
    // IPersistStreamInit begins with the methods of IPersistStream, in the same order.
    else if (riid == IID_IPersistStreamInit || riid == IID_IPersistStream || riid == IID_IPersist)
        found = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IPersistStorage)
        found = static_cast<IPersistStorage*>(this);
    else if (riid == IID_IPersistPropertyBag)
        found = static_cast<IPersistPropertyBag*>(this);
    else if (riid == IID_IQuickActivate)
        found = static_cast<IQuickActivate*>(this);
    else if (riid == IID_ISpecifyPropertyPages)
        found = static_cast<ISpecifyPropertyPages*>(this);
    else if (riid == IID_IPerPropertyBrowsing)
        found = static_cast<IPerPropertyBrowsing*>(this);
    else if (riid == IID_ISimpleFrameSite)
        found = static_cast<ISimpleFrameSite*>(this);
    else if (riid == IID_IObjectSafety)
        found = static_cast<IObjectSafety*>(this);
    else if (riid == IID_IProvideClassInfo2)
        found = static_cast<IProvideClassInfo2*>(this);
    // No match leaves *object as it was; the caller decides what to report.
    if (found == nullptr)
        return false;
    // AddRef here reaches AddRef below, so the count taken is the identity's, the same one every
    // other interface uses.
    found->AddRef();
    *object = found;
    return true;
}

// All three IUnknown methods go to the control's identity, so every interface of this object
// shares one reference count and one QueryInterface.
HRESULT OleControl::QueryInterface(REFIID riid, void** object) { return control_.Identity()->QueryInterface(riid, object); }
ULONG OleControl::AddRef() { return control_.Identity()->AddRef(); }
ULONG OleControl::Release() { return control_.Identity()->Release(); }

// --- WindowOwner ----------------------------------------------------------------------------

ToolbarForm& OleControl::Form() { return control_.Form(); }

void OleControl::PaintForm(std::vector<Pixel>& pixels) {
    // The buffer is sized to width times height and zero-filled before each paint; a 200 by 100
    // form gives 20000 pixels.
    pixels.assign(static_cast<std::size_t>(FormDesign::kWidth * FormDesign::kHeight), 0);
    control_.PaintForm(pixels.data(), FormDesign::kWidth, FormDesign::kHeight);
}

void OleControl::ClickComponent(std::string_view name) {
    // In the container's design mode the buttons are pictures, not commands.
    if (!ambientUserMode_)
        return;
    control_.ClickComponent(name);
}

bool OleControl::FormEnabled() { return control_.Properties().Enabled; }

void OleControl::RaiseEvent(FormEvent event) { control_.RaiseFormEvent(event); }
void OleControl::RaiseKeyPress(SHORT& key) { control_.RaiseKeyPress(key); }
IUnknown* OleControl::Identity() { return control_.Identity(); }

// Focus reaching the window of a control that is only in place active UI-activates it; a UI-active
// control is left alone.
void OleControl::WindowFocused() {
    if (inPlaceActive_ && !uiActive_)
        ActivateUi();
}

// Offers a key to the container's control site; true only when the site answers S_OK, and false
// with no site, no IOleControlSite, or S_FALSE.
bool OleControl::PassAccelerator(MSG& msg) {
    if (!clientSite_)
        return false;
    com::ComPtr<IOleControlSite> site;
    if (FAILED(clientSite_.As(IID_IOleControlSite, site)))
        return false;
    // GetKeyState is negative while a key is down; Shift with Ctrl gives 1 | 2 = 3.
    DWORD modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= 1;  // KEYMOD_SHIFT
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= 2;  // KEYMOD_CONTROL
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= 4;  // KEYMOD_ALT
    return site->TranslateAccelerator(&msg, modifiers) == S_OK;
}

// Brings the window's enabled state in line with the property, then repaints and notifies the
// sinks.
void OleControl::FormChanged() {
    window_.Enable(control_.Properties().Enabled);
    ViewChanged();
}

void OleControl::VisibilityChanged(bool visible) {
    // Only a window in place can be shown.
    if (inPlaceActive_)
        window_.Show(visible);
}

// In place, the window's real state answers; otherwise the form's Visible value does.
bool OleControl::Showing(bool formVisible) const { return inPlaceActive_ ? window_.Shown() : formVisible; }

// Repaints the window, then tells the view sink and the data advise holder, in that order.
void OleControl::ViewChanged() {
    window_.Repaint();
    if (viewSink_) {
        // A local copy keeps the sink alive through the call after a one-time advise is dropped;
        // dropping it first means a sink that calls SetAdvise from inside OnViewChange is not
        // erased afterwards; -1 stands for the whole view.
        const com::ComPtr<IAdviseSink> sink = viewSink_;
        if (viewFlags_ & ADVF_ONLYONCE)
            viewSink_.reset();
        sink->OnViewChange(DVASPECT_CONTENT, -1);
    }
    if (dataAdviseHolder_)
        dataAdviseHolder_->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
}

// Defaults are set first, so with no site, no ambient dispatch, or a property that is not
// answered, user mode stays on and the background stays button face; each ambient is read on its
// own.
void OleControl::ReadAmbients() {
    ambientUserMode_ = true;
    ambientBackColor_ = kClBtnFace;
    com::ComPtr<IDispatch> ambient;
    if (!clientSite_ || FAILED(clientSite_.As(IID_IDispatch, ambient)) || !ambient)
        return;
    VARIANT value;
    if (ReadAmbient(*ambient.get(), DISPID_AMBIENT_USERMODE, value)) {
        // Converted in place, so an answer of VT_I4 1 also counts as user mode; any nonzero value
        // is true.
        if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
            ambientUserMode_ = value.boolVal != VARIANT_FALSE;
        VariantClear(&value);
    }
    if (ReadAmbient(*ambient.get(), DISPID_AMBIENT_BACKCOLOR, value)) {
        // A system colour has its top bit set and reads as a negative VT_I4; the cast back to
        // OLE_COLOR keeps every bit.
        if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
            ambientBackColor_ = static_cast<OLE_COLOR>(value.lVal);
        VariantClear(&value);
    }
}

// OleTranslateColor resolves system colours; a failure falls back to light grey, and the result is
// opaque 0xAARRGGBB, so RGB(255, 0, 0) becomes 0xFFFF0000.
Pixel ColorPixel(OLE_COLOR colour) {
    COLORREF translated = RGB(0xF0, 0xF0, 0xF0);
    if (FAILED(OleTranslateColor(colour, nullptr, &translated)))
        translated = RGB(0xF0, 0xF0, 0xF0);
    return 0xFF000000u | static_cast<Pixel>(GetRValue(translated)) << 16 | static_cast<Pixel>(GetGValue(translated)) << 8 |
           GetBValue(translated);
}

// The pixel is repacked into a COLORREF; 0xFFFF0000 gives back RGB(255, 0, 0).
COLORREF OleControl::Background() {
    // A form colour of its own is the window's background too; else the container's.
    const OLE_COLOR form = control_.Properties().Color;
    // Button face as the form colour means no colour of its own, so a form set to button face on
    // purpose also follows the container.
    const Pixel pixel = ColorPixel(form != kClBtnFace ? form : ambientBackColor_);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// --- IOleObject -------------------------------------------------------------------------------

HRESULT OleControl::SetClientSite(IOleClientSite* site) {
    return Boundary([&] {
        // The same site again does nothing: no deactivation, no reread of ambients.
        if (site == clientSite_.get())
            return S_OK;
        // The window is a child of the old site's window.
        DeactivateInPlace();
        clientSite_ = com::ComPtr<IOleClientSite>::Share(site);
        // A null site is accepted; the ambients then fall back to their defaults.
        ReadAmbients();
        return S_OK;
    });
}

HRESULT OleControl::GetClientSite(IOleClientSite** site) {
    if (site == nullptr)
        return E_POINTER;
    *site = com::ComPtr<IOleClientSite>(clientSite_).release();
    return S_OK;
}

HRESULT OleControl::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT OleControl::Close(DWORD saveOption) {
    // Only save-if-dirty, no-save and prompt-save are accepted; prompt-save saves like
    // save-if-dirty, without asking.
    if (saveOption > OLECLOSE_PROMPTSAVE)
        return E_INVALIDARG;
    return Boundary([&] {
        // Saved through the site only when there is one and the property record differs from the
        // clean one.
        if (saveOption != OLECLOSE_NOSAVE && clientSite_ && IsDirty() == S_OK)
            clientSite_->SaveObject();
        DeactivateInPlace();
        // Advise sinks hear of the close last, after the window is gone.
        if (adviseHolder_)
            adviseHolder_->SendOnClose();
        return S_OK;
    });
}

HRESULT OleControl::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT OleControl::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker != nullptr)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT OleControl::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT OleControl::GetClipboardData(DWORD, IDataObject** data) {
    if (data != nullptr)
        *data = nullptr;
    return E_NOTIMPL;
}

HRESULT OleControl::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND parent, LPCRECT posRect) {
    return Boundary([&]() -> HRESULT {
        switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_UIACTIVATE:
            // Primary and UI-activate go on to UI activation; show and in-place activate stop at
            // in place.
            return ActivateInPlace(true, activeSite, parent, posRect);
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
            return ActivateInPlace(false, activeSite, parent, posRect);
        case OLEIVERB_HIDE:
            // Hide keeps the control in place active with its window hidden; the next activation
            // shows it again as Visible says.
            DeactivateUi();
            window_.Show(false);
            return S_OK;
        case OLEIVERB_DISCARDUNDOSTATE:
            return S_OK;  // nothing is kept for undo
        case OLEIVERB_OPEN:
        case OLEIVERB_PROPERTIES:
            return E_NOTIMPL;  // no window of its own, no property pages
        default:
            // Negative verbs other than those listed are not supported.
            if (verb < 0)
                return E_NOTIMPL;
            // An unknown positive verb is taken as the primary verb, and said so.
            const HRESULT hr = ActivateInPlace(true, activeSite, parent, posRect);
            return FAILED(hr) ? hr : OLEOBJ_S_INVALIDVERB;
        }
    });
}

// The parent window and rectangle passed in are ignored; the window's parent and position come
// from the in-place site's own GetWindow and GetWindowContext.
HRESULT OleControl::ActivateInPlace(bool uiActivate, IOleClientSite* activeSite, HWND, LPCRECT) {
    // Held for the call: a container may change the site while it is being called.
    const auto site = com::ComPtr<IOleClientSite>::Share(clientSite_ ? clientSite_.get() : activeSite);
    if (!site)
        return E_UNEXPECTED;  // nowhere to go: the container has not given a site
    // A control already in place skips straight to showing the window and, if asked, UI
    // activation.
    if (!inPlaceActive_) {
        com::ComPtr<IOleInPlaceSite> inPlaceSite;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inPlaceSite.put_void())) || !inPlaceSite)
            return E_NOINTERFACE;
        // S_FALSE is a refusal too; only S_OK lets activation go on.
        if (inPlaceSite->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        HRESULT hr = inPlaceSite->OnInPlaceActivate();
        if (FAILED(hr))
            return hr;
        // From here on, any failure tells the site that activation is over again.
        HWND parentWindow = nullptr;
        com::ComPtr<IOleInPlaceFrame> frame;
        com::ComPtr<IOleInPlaceUIWindow> uiWindow;
        RECT pos{}, clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        // The frame info's size must be set before GetWindowContext fills it.
        frameInfo.cb = sizeof frameInfo;
        hr = inPlaceSite->GetWindow(&parentWindow);
        if (SUCCEEDED(hr))
            hr = inPlaceSite->GetWindowContext(frame.put(), uiWindow.put(), &pos, &clip, &frameInfo);
        // A site that succeeds yet gives no window cannot parent the control.
        if (SUCCEEDED(hr) && parentWindow == nullptr)
            hr = E_UNEXPECTED;
        if (SUCCEEDED(hr)) {
            hr = Boundary([&] {
                window_.Create(parentWindow, pos, control_.Properties().Visible);
                window_.Place(pos, clip);
                window_.Enable(control_.Properties().Enabled);
                return S_OK;
            });
        }
        // Undoes a partial activation: any window made is destroyed, and OnInPlaceDeactivate
        // balances the OnInPlaceActivate that succeeded.
        if (FAILED(hr)) {
            window_.Destroy();
            inPlaceSite->OnInPlaceDeactivate();
            return hr;
        }
        // The site, frame and document window are kept only after every step succeeded, so a
        // failed attempt leaves nothing behind.
        inPlaceSite_ = std::move(inPlaceSite);
        frame_ = std::move(frame);
        uiWindow_ = std::move(uiWindow);
        // Set before ShowObject, because the site may call InPlaceDeactivate from inside it; the
        // check below catches that.
        inPlaceActive_ = true;
        // The container may scroll the control into view; its answer changes nothing here.
        site->ShowObject();
        if (!inPlaceActive_)
            return E_UNEXPECTED;  // the site deactivated the control meanwhile
    }
    // Activation shows the window as the form's Visible says, also after the container hid it.
    window_.Show(control_.Properties().Visible);
    return uiActivate ? ActivateUi() : S_OK;
}

HRESULT OleControl::ActivateUi() {
    if (!inPlaceActive_)
        return E_UNEXPECTED;
    if (uiActive_)
        return S_OK;
    // The site may UI-deactivate another control and give it the focus meanwhile.
    uiActive_ = true;
    const com::ComPtr<IOleInPlaceSite> site = inPlaceSite_;
    const HRESULT hr = site->OnUIActivate();
    if (FAILED(hr)) {
        uiActive_ = false;
        return hr;
    }
    if (!inPlaceActive_)
        return E_UNEXPECTED;  // the site deactivated the control while it was activated
    // Focus is moved only when the window exists and does not have it already.
    if (const HWND hwnd = window_.Handle(); hwnd != nullptr && GetFocus() != hwnd)
        SetFocus(hwnd);
    // The frame and the document window are given the active object so the container can route
    // keys to it; a null border space asks them for no toolbar space.
    auto* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_) {
        frame_->SetActiveObject(active, L"Quirlet_V2");
        frame_->SetBorderSpace(nullptr);
    }
    if (uiWindow_) {
        uiWindow_->SetActiveObject(active, L"Quirlet_V2");
        uiWindow_->SetBorderSpace(nullptr);
    }
    // Activate is raised only once all container calls are done.
    control_.RaiseFormEvent(FormEvent::Activate);
    return S_OK;
}

// Undoes ActivateUi in reverse order: document window, frame, then the site, with the flag cleared
// first so a re-entrant call returns at once.
void OleControl::DeactivateUi() {
    if (!uiActive_)
        return;
    uiActive_ = false;
    if (uiWindow_)
        uiWindow_->SetActiveObject(nullptr, nullptr);
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    // Held in a local, so the site lives through OnUIDeactivate even if that call deactivates the
    // control in place and empties inPlaceSite_; FALSE says no undo state is kept.
    if (const com::ComPtr<IOleInPlaceSite> site = inPlaceSite_)
        site->OnUIDeactivate(FALSE);
    control_.RaiseFormEvent(FormEvent::Deactivate);
}

void OleControl::DeactivateInPlace() {
    if (!inPlaceActive_)
        return;
    DeactivateUi();
    if (!inPlaceActive_)
        return;  // the site deactivated the control from inside its own call
    // The flag, window and pointers are cleared before the site is called, so a re-entrant
    // InPlaceDeactivate from OnInPlaceDeactivate returns at once.
    inPlaceActive_ = false;
    window_.Destroy();
    frame_.reset();
    uiWindow_.reset();
    // Moved out, so the member is empty while the local keeps the site alive for its call.
    const com::ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
    site->OnInPlaceDeactivate();
}

HRESULT OleControl::EnumVerbs(IEnumOLEVERB** verbs) {
    if (verbs == nullptr)
        return E_POINTER;
    *verbs = nullptr;
    // The verbs come from the registry entries of the class.
    return OleRegEnumVerbs(CLSID_Quirlet_V2, verbs);
}

HRESULT OleControl::Update() { return S_OK; }
HRESULT OleControl::IsUpToDate() { return S_OK; }

HRESULT OleControl::GetUserClassID(CLSID* clsid) {
    if (clsid == nullptr)
        return E_POINTER;
    *clsid = CLSID_Quirlet_V2;
    return S_OK;
}

HRESULT OleControl::GetUserType(DWORD form, LPOLESTR* userType) {
    if (userType == nullptr)
        return E_POINTER;
    *userType = nullptr;
    // The user type comes from the registry entries of the class.
    return OleRegGetUserType(CLSID_Quirlet_V2, form, userType);
}

HRESULT OleControl::SetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    // Zero is accepted and negative sizes refused; the new extent is stored in HIMETRIC only, and
    // the window is moved only by SetObjectRects.
    if (size->cx < 0 || size->cy < 0)
        return E_INVALIDARG;
    extent_ = *size;
    return S_OK;
}

HRESULT OleControl::GetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *size = extent_;
    return S_OK;
}

HRESULT OleControl::Advise(IAdviseSink* sink, DWORD* connection) {
    if (connection == nullptr)
        return E_POINTER;
    *connection = 0;
    if (sink == nullptr)
        return E_INVALIDARG;
    // The advise holder is made on the first Advise and kept afterwards.
    if (!adviseHolder_) {
        const HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put());
        if (FAILED(hr))
            return hr;
    }
    return adviseHolder_->Advise(sink, connection);
}

HRESULT OleControl::Unadvise(DWORD connection) {
    // With no holder no Advise has succeeded, so no cookie can be known.
    return adviseHolder_ ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT OleControl::EnumAdvise(IEnumSTATDATA** advise) {
    if (advise == nullptr)
        return E_POINTER;
    *advise = nullptr;
    // With no holder the caller gets S_OK and a null enumerator.
    return adviseHolder_ ? adviseHolder_->EnumAdvise(advise) : S_OK;
}

HRESULT OleControl::GetMiscStatus(DWORD aspect, DWORD* status) {
    if (status == nullptr)
        return E_POINTER;
    // As registered: the content aspect's flags; "0" for every other aspect.
    *status = aspect == DVASPECT_CONTENT ? kContentMiscStatus : 0;
    return S_OK;
}

HRESULT OleControl::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject --------------------------------

HRESULT OleControl::GetWindow(HWND* window) {
    if (window == nullptr)
        return E_POINTER;
    *window = window_.Handle();
    // E_FAIL while there is no window, that is, while not in place active.
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT OleControl::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT OleControl::InPlaceDeactivate() {
    return Boundary([&] {
        DeactivateInPlace();
        return S_OK;
    });
}

HRESULT OleControl::UIDeactivate() {
    return Boundary([&] {
        DeactivateUi();
        return S_OK;
    });
}

HRESULT OleControl::SetObjectRects(LPCRECT posRect, LPCRECT clipRect) {
    if (posRect == nullptr)
        return E_INVALIDARG;
    return Boundary([&] {
        // With no clip rectangle the window is clipped to its own position.
        window_.Place(*posRect, clipRect != nullptr ? *clipRect : *posRect);
        return S_OK;
    });
}

HRESULT OleControl::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// The form has no accelerators; keys it does not use go to the container from its window.
HRESULT OleControl::TranslateAccelerator(LPMSG) { return S_FALSE; }
HRESULT OleControl::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT OleControl::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT OleControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT OleControl::EnableModeless(BOOL) { return S_OK; }

// --- IOleControl ----------------------------------------------------------------------------

HRESULT OleControl::GetControlInfo(CONTROLINFO* info) {
    // No accelerators are reported, and the cb field is left as the caller set it.
    if (info == nullptr)
        return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

HRESULT OleControl::OnMnemonic(MSG*) { return S_OK; }

HRESULT OleControl::OnAmbientPropertyChange(DISPID dispid) {
    return Boundary([&] {
        // DISPID_UNKNOWN stands for several changes at once; any of the listed ones rereads both
        // ambients and repaints.
        if (dispid == DISPID_UNKNOWN || dispid == DISPID_AMBIENT_BACKCOLOR || dispid == DISPID_AMBIENT_USERMODE ||
            dispid == DISPID_AMBIENT_FONT) {
            ReadAmbients();
            window_.Repaint();
        }
        return S_OK;
    });
}

// Freezes nest; only the unfreeze that brings the count back to zero thaws events, so freeze,
// freeze, unfreeze leaves a count of 1, and an unfreeze at zero is ignored.
HRESULT OleControl::FreezeEvents(BOOL freeze) {
    if (freeze) {
        ++freezeCount_;
    } else if (freezeCount_ > 0 && --freezeCount_ == 0) {
        return Boundary([&] {
            control_.EventsThawed();
            return S_OK;
        });
    }
    return S_OK;
}

}  // namespace tamsel::control::activex
