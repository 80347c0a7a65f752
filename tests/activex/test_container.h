// A small container for the control's tests: a site that plays the container's side of the
// standard protocols (client site, in-place site and frame, control site, ambient properties,
// view advise), an event sink, and helpers that create the control as a container does and
// capture its window. Objects live on the test's stack; their counts show what the control
// still holds.
#pragma once

#include "control/class_factory.h"
#include "platform/com/module_object.h"
#include "control/plovana_v2_ids.h"
#include "control/plovana_v2_tlb.h"
#include "control/quirlet_description.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_ptr.h"
#include "tests/control/recording_commands.h"

#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::test {

using com::ComPtr;

// The container's window: a plain top-level window the control's window becomes a child of.
class ContainerWindow {
public:
    ContainerWindow() {
        static const ATOM atom = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TamselTestContainer";
            return RegisterClassExW(&wc);
        }();
        (void)atom;
        hwnd_ = CreateWindowExW(0, L"TamselTestContainer", L"Container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(hwnd_, SW_SHOWNA);
    }
    ~ContainerWindow() { DestroyWindow(hwnd_); }
    ContainerWindow(const ContainerWindow&) = delete;
    ContainerWindow& operator=(const ContainerWindow&) = delete;
    HWND get() const { return hwnd_; }
    // The child windows it holds now.
    int Children() const {
        int count = 0;
        EnumChildWindows(hwnd_, &CountOne, reinterpret_cast<LPARAM>(&count));
        return count;
    }

private:
    static BOOL CALLBACK CountOne(HWND, LPARAM count) {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
    }
    HWND hwnd_;
};

// The container's side of the site protocols. Every call is logged by name; a call named in
// failing answers failStatus instead.
class TestSite final : public IOleClientSite,
                       public IOleInPlaceSite,
                       public IOleInPlaceFrame,
                       public IOleControlSite,
                       public IDispatch,
                       public IAdviseSinkEx {
public:
    explicit TestSite(HWND window, RECT pos = {10, 20, 10 + 202, 20 + 81}) : window_(window), pos_(pos) {}

    std::vector<std::string> log;
    std::string failing;
    HRESULT failStatus = E_FAIL;
    ULONG refs = 0;
    IOleInPlaceActiveObject* activeObject = nullptr;  // as last set, not held
    bool userMode = true;
    OLE_COLOR backColor = RGB(0x11, 0x22, 0x33);
    bool answerAmbients = true;
    std::function<void()> onUiDeactivate;

    void Clear() { log.clear(); }
    bool Called(const std::string& name) const { return std::find(log.begin(), log.end(), name) != log.end(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleInPlaceFrame || riid == IID_IOleInPlaceUIWindow)
            *object = static_cast<IOleInPlaceFrame*>(this);
        else if (riid == IID_IOleControlSite)
            *object = static_cast<IOleControlSite*>(this);
        else if (riid == IID_IDispatch && answerAmbients)
            *object = static_cast<IDispatch*>(this);
        else if (riid == IID_IAdviseSink || riid == IID_IAdviseSinkEx)
            *object = static_cast<IAdviseSinkEx*>(this);
        else
            return E_NOINTERFACE;
        ++refs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return Call("SaveObject"); }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return Call("ShowObject"); }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of the in-place site and the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = window_;
        return Call("GetWindow");
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return Call("CanInPlaceActivate"); }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return Call("OnInPlaceActivate"); }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return Call("OnUIActivate"); }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        *frame = nullptr;
        *doc = nullptr;
        const HRESULT hr = Call("GetWindowContext");
        if (FAILED(hr))
            return hr;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        ++refs;
        *pos = pos_;
        *clip = pos_;
        info->fMDIApp = FALSE;
        info->hwndFrame = window_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override {
        if (onUiDeactivate)
            onUiDeactivate();
        return Call("OnUIDeactivate");
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return Call("OnInPlaceDeactivate"); }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return Call("OnPosRectChange"); }

    // IOleInPlaceUIWindow, IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        activeObject = object;
        return Call(object != nullptr ? "SetActiveObject" : "SetActiveObject(null)");
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IOleControlSite
    HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** control) override {
        *control = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg, DWORD) override {
        log.push_back("TranslateAccelerator " + std::to_string(msg->wParam));
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }

    // IDispatch: the ambient properties
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override {
        log.push_back("Ambient " + std::to_string(member));
        if (result == nullptr || failing == "Ambient")
            return failStatus;
        if (member == DISPID_AMBIENT_USERMODE) {
            result->vt = VT_BOOL;
            result->boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        if (member == DISPID_AMBIENT_BACKCOLOR) {
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(backColor);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    // IAdviseSink, IAdviseSinkEx
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override { log.push_back("OnDataChange"); }
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override { log.push_back("OnViewChange"); }
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override { log.push_back("OnClose"); }
    void STDMETHODCALLTYPE OnViewStatusChange(DWORD) override {}

    void SetPos(RECT pos) { pos_ = pos; }

private:
    HRESULT Call(const char* name) {
        log.push_back(name);
        return failing == name ? failStatus : S_OK;
    }
    HWND window_;
    RECT pos_;
};

// Records the events the control raises, by name, in order; may run an action on an event.
class EventSink final : public IDispatch {
public:
    std::vector<std::string> events;
    std::vector<SHORT> keys;
    SHORT keyToLeave = -1;  // -1: leave the key as given
    std::function<void(DISPID)> onEvent;
    ULONG refs = 0;

    // The events other than paint, which comes whenever the window draws itself.
    std::vector<std::string> WithoutPaint() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "OnPaint")
                out.push_back(e);
        return out;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch && riid != DIID_IQuirlet_V2Events)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        ++refs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        for (const auto& event : control::kQuirletEvents)
            if (event.dispid == member)
                events.emplace_back(event.name);
        if (member == control::kOnKeyPress && params->cArgs == 1 && params->rgvarg[0].vt == (VT_I2 | VT_BYREF)) {
            keys.push_back(*params->rgvarg[0].piVal);
            if (keyToLeave != -1)
                *params->rgvarg[0].piVal = keyToLeave;
        }
        if (onEvent)
            onEvent(member);
        return S_OK;
    }
};

// Commands that record their runs and may do something while they run.
class HookedCommands final : public control::Commands {
public:
    std::vector<std::string> runs;
    std::function<void()> whileRunning;

    void CreateSampleReport(const std::string& key, int flag) override { Run("CreateSampleReport " + key + " " + std::to_string(flag)); }
    void AssignSampleGrid(const std::string& key) override { Run("AssignSampleGrid " + key); }
    void AssignSurveyGrid(const std::string& key) override { Run("AssignSurveyGrid " + key); }
    void AssignAltitude(const std::string& key) override { Run("AssignAltitude " + key); }
    void AssignAdminAreas(const std::string& key) override { Run("AssignAdminAreas " + key); }

private:
    void Run(std::string what) {
        runs.push_back(std::move(what));
        if (whileRunning)
            whileRunning();
    }
};

// A control created through its class factory, as a container creates it.
inline ComPtr<IUnknown> CreateControl(control::Commands& commands) {
    control::QuirletFactory factory(commands);
    ComPtr<IUnknown> control;
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IUnknown, control.put_void()), S_OK);
    return control;
}

template <typename T>
ComPtr<T> As(const ComPtr<IUnknown>& object, REFIID iid) {
    ComPtr<T> out;
    EXPECT_EQ(object->QueryInterface(iid, out.put_void()), S_OK);
    return out;
}

// Connects the sink to the control's events; returns the cookie.
inline DWORD ConnectEvents(const ComPtr<IUnknown>& control, IUnknown* sink) {
    auto points = As<IConnectionPointContainer>(control, IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(points->FindConnectionPoint(DIID_IQuirlet_V2Events, point.put()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// The control object behind an interface of a control these tests made through the class
// factory, in this process: what its form holds, which no container can ask.
inline control::TQuirlet_V2& ControlObject(const ComPtr<IUnknown>& control) {
    ComPtr<IQuirlet_V2> automation;
    EXPECT_EQ(control->QueryInterface(IID_IQuirlet_V2, automation.put_void()), S_OK);
    auto* object = dynamic_cast<control::TQuirlet_V2*>(automation.get());
    if (object == nullptr)
        throw std::logic_error("not a control of this process");
    return *object;
}

// The form's picture as the painter draws it (alpha cleared), 202 x 81.
inline std::vector<DWORD> PainterPicture(const ComPtr<IUnknown>& control) {
    std::vector<DWORD> pixels(202 * 81);
    static_assert(sizeof(DWORD) == sizeof(control::Pixel));
    ControlObject(control).PaintForm(reinterpret_cast<control::Pixel*>(pixels.data()), 202, 81);
    for (DWORD& p : pixels)
        p &= 0x00FFFFFFu;
    return pixels;
}

// Pixels drawn into a 32-bit memory bitmap of the given size by draw(dc).
inline std::vector<DWORD> Capture(int width, int height, const std::function<void(HDC)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    std::fill_n(static_cast<DWORD*>(bits), width * height, 0x00ABCDEFu);
    draw(dc);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    for (DWORD& p : pixels)
        p &= 0x00FFFFFFu;
    return pixels;
}

// The window's picture as it paints its client area, the form's size unless told.
inline std::vector<DWORD> CaptureWindow(HWND window, int width = 202, int height = 81) {
    return Capture(width, height,
                   [&](HDC dc) { SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT); });
}

// A property put as a script puts it: by name, through IDispatch. excepinfo receives what a
// failing property method said.
inline HRESULT PutProperty(const ComPtr<IUnknown>& control, const wchar_t* name, VARIANT value,
                           EXCEPINFO* excepinfo = nullptr) {
    auto dispatch = As<IDispatch>(control, IID_IDispatch);
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXCEPINFO ignored{};
    EXCEPINFO* info = excepinfo != nullptr ? excepinfo : &ignored;
    const HRESULT hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                        info, nullptr);
    if (excepinfo == nullptr) {
        SysFreeString(ignored.bstrSource);
        SysFreeString(ignored.bstrDescription);
        SysFreeString(ignored.bstrHelpFile);
    }
    return hr;
}

// A property's value as a script reads it; VT_ERROR when the read fails.
inline VARIANT GetProperty(const ComPtr<IUnknown>& control, const wchar_t* name) {
    auto dispatch = As<IDispatch>(control, IID_IDispatch);
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    if (FAILED(dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                nullptr)))
        value.vt = VT_ERROR;
    return value;
}

inline VARIANT BoolValue(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

inline VARIANT LongValue(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The painter's drawing of a form with a look of its own (alpha cleared), 202 x 81.
inline std::vector<DWORD> PaintedWith(const control::ToolbarForm& form, const control::FormLook& look) {
    std::vector<DWORD> pixels(202 * 81);
    control::PaintToolbar(form, reinterpret_cast<control::Pixel*>(pixels.data()), 202, 81, look);
    for (DWORD& p : pixels)
        p &= 0x00FFFFFFu;
    return pixels;
}

// The form's part (202 x 81 at the top left) of a picture width pixels wide.
inline std::vector<DWORD> FormPart(const std::vector<DWORD>& picture, int width) {
    std::vector<DWORD> part;
    for (int y = 0; y < 81; ++y)
        for (int x = 0; x < 202; ++x)
            part.push_back(picture[static_cast<std::size_t>(y * width + x)]);
    return part;
}

// The toolbar's state lines, from the form the control holds.
inline std::string State(const ComPtr<IUnknown>& control) { return control::DescribeToolbarState(ControlObject(control).Form()); }

// One component's line of the state.
inline std::string StateOf(const ComPtr<IUnknown>& control, const std::string& name) {
    const std::string state = State(control);
    const auto at = state.find(name + " ");
    if (at == std::string::npos)
        return {};
    return state.substr(at, state.find('\n', at) - at);
}

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// The system's pointer, shared by every program of the desktop, off every window the tests
// make: the tests play the mouse by messages, and a real pointer resting on the control would
// add its own.
inline void PointerAway() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

// A person's click at (x, y) on the window: down, then up at the same place.
inline void ClickAt(HWND window, int x, int y) {
    SendMessageW(window, WM_MOUSEMOVE, 0, Point(x, y));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, Point(x, y));
}

// The control in place in a container, as the ATL host window and most containers do it:
// site first (the control asks for it), InitNew, the events connected, then in-place
// activation through DoVerb.
struct ActiveControl {
    ContainerWindow container;
    TestSite site;
    EventSink sink;
    ComPtr<IUnknown> control;
    ComPtr<IOleObject> object;
    HWND window = nullptr;

    // pos: where the container places the control's window, the form's size unless told.
    explicit ActiveControl(control::Commands& commands, LONG verb = OLEIVERB_INPLACEACTIVATE,
                           RECT pos = {10, 20, 212, 101})
        : site(container.get(), pos) {
        PointerAway();
        control = CreateControl(commands);
        object = As<IOleObject>(control, IID_IOleObject);
        EXPECT_EQ(object->SetClientSite(&site), S_OK);
        EXPECT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->InitNew(), S_OK);
        ConnectEvents(control, &sink);
        EXPECT_EQ(object->DoVerb(verb, nullptr, &site, 0, container.get(), &pos), S_OK);
        EXPECT_EQ(As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window), S_OK);
    }
    ~ActiveControl() { Close(); }
    void Close() {
        if (!object)
            return;
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object.reset();
        control.reset();
    }
};

}  // namespace tamsel::test
