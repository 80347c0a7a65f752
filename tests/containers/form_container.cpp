/*
 * Builds the test container's windows and its answers to the add-in. Two window classes are
 * registered once, the form comes up topmost with the panel as its child, and the add-in is
 * created by ProgID. IHostForm calls from the add-in are answered by placing each control through
 * its own ControlSite in the panel. Every call that drives the add-in pumps messages afterwards,
 * so painting and posted work are done before the caller looks. PumpMessages and ClickAt stand in
 * for a person at the screen.
 */
#include "tests/containers/form_container.h"

namespace tamsel::test {
namespace {

constexpr wchar_t kFormClass[] = L"TamselObservationsForm";
constexpr wchar_t kPanelClass[] = L"TamselButtonPanel";
// The panel's own colour, so that whatever the control leaves unpainted shows in a picture.
constexpr COLORREF kPanelColour = RGB(200, 216, 240);

HBRUSH PanelBrush() {
    // The static local creates the brush once per process; both its class background and every
    // panel share it, and it is never deleted.
    static const HBRUSH brush = CreateSolidBrush(kPanelColour);
    return brush;
}

void RegisterClasses() {
    // The static lambda runs once; RegisterClassW results are not checked, so a failed
    // registration only shows when CreateWindowExW fails.
    static const bool registered = [] {
        WNDCLASSW form{};
        form.lpfnWndProc = DefWindowProcW;
        form.hInstance = GetModuleHandleW(nullptr);
        form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kFormClass;
        RegisterClassW(&form);
        // The panel class copies the form's settings and differs only in background and name.
        WNDCLASSW panel = form;
        panel.hbrBackground = PanelBrush();
        panel.lpszClassName = kPanelClass;
        RegisterClassW(&panel);
        return true;
    }();
    (void)registered;
}

}  // namespace

FormContainer::FormContainer() {
    RegisterClasses();
    // No WS_CLIPCHILDREN: the form's device context then reads what its children drew. Above
    // other programs' windows, which share the screen while tests run side by side.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    // Client size is the panel plus equal side margins, 8*2+560 = 576 wide and 40+170+8 = 218
    // high; AdjustWindowRect grows this to the outer size for the style.
    RECT frame{0, 0, kPanelLeft * 2 + kPanelWidth, kPanelTop + kPanelHeight + 8};
    AdjustWindowRect(&frame, style, FALSE);
    window_ = CreateWindowExW(WS_EX_TOPMOST, kFormClass, L"Beobachtungen", style, 40, 40, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    panelWindow_ = CreateWindowExW(0, kPanelClass, L"pnlButtons", WS_CHILD | WS_VISIBLE, kPanelLeft, kPanelTop,
                                   kPanelWidth, kPanelHeight, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    // Pumping lets the first paint finish before any test captures the form.
    PumpMessages();
}

FormContainer::~FormContainer() {
    // Sites leave in-place activation while their parent windows still exist; the add-in is
    // released next, and the window is destroyed last.
    for (auto& site : sites_)
        site->Deactivate();
    sites_.clear();
    addin_.reset();
    if (window_ != nullptr)
        DestroyWindow(window_);
    // A short quiet time of 10 ms, capped at 500 ms, lets the destroy messages be dispatched.
    PumpMessages(10, 500);
}

HRESULT FormContainer::CreateAddin(const wchar_t* progId) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, addin_.put_void());
}

HRESULT FormContainer::AttachAddin() {
    com::ComPtr<IHostFormAddin> hook;
    HRESULT hr = addin_.As(IID_IHostFormAddin, hook);
    if (FAILED(hr))
        return hr;
    hr = hook->AttachToForm(this);
    PumpMessages();
    return hr;
}

HRESULT FormContainer::SelectionChanged(const wchar_t* tableName, const wchar_t* keyValue) {
    com::ComPtr<IHostFormAddin> hook;
    HRESULT hr = addin_.As(IID_IHostFormAddin, hook);
    if (FAILED(hr))
        return hr;
    const com::UniqueBstr table(SysAllocString(tableName));
    const com::UniqueBstr key(SysAllocString(keyValue));
    hr = hook->SelectionChanged(table.get(), key.get());
    PumpMessages();
    return hr;
}

HRESULT FormContainer::QueryInterface(REFIID riid, void** object) {
    IHostForm* self = this;
    return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {IID_IDispatch, self}});
}

HRESULT FormContainer::FindControl(BSTR name, IUnknown** control) {
    if (control == nullptr)
        return E_POINTER;
    *control = nullptr;
    // Only "pnlButtons" is found, compared with its case.
    if (name == nullptr || wcscmp(name, L"pnlButtons") != 0)
        return E_INVALIDARG;
    IHostPanel* panel = &panel_;
    // This AddRef reaches the form's counter, so OutstandingReferences shows whether the caller
    // gave the panel back.
    panel->AddRef();
    *control = panel;
    return S_OK;
}

HRESULT FormContainer::AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top, LONG width,
                                  LONG height) {
    // Every call is recorded, rejected ones too; width and height become right and bottom, e.g.
    // left 342 and width 200 give right 542.
    Placement placement{clsid, panel, RECT{left, top, left + width, top + height}, E_FAIL};
    if (control == nullptr || panel != static_cast<IHostPanel*>(&panel_) || width <= 0 || height <= 0) {
        placement.status = E_INVALIDARG;
    } else {
        com::ComPtr<ControlSite> site = ControlSite::Create(panelWindow_, window_, placement.position);
        placement.status = site->Activate(control);
        // A site whose activation failed is deactivated, so the control drops it, and it is not
        // kept.
        if (FAILED(placement.status))
            site->Deactivate();
        else
            sites_.push_back(std::move(site));
    }
    placements_.push_back(placement);
    return placement.status;
}

void PumpMessages(DWORD quietMilliseconds, DWORD limitMilliseconds) {
    const DWORD start = GetTickCount();
    DWORD lastMessage = start;
    MSG message;
    for (;;) {
        const DWORD now = GetTickCount();
        // Unsigned subtraction stays correct across GetTickCount wrap-around; with the defaults
        // the pump returns 60 ms after the last message, but no later than 3000 ms after it began.
        if (now - lastMessage >= quietMilliseconds || now - start >= limitMilliseconds)
            return;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            lastMessage = GetTickCount();
        } else {
            // Waiting up to 5 ms for any input avoids a busy spin when the queue is empty.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
}

POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

HWND ClickAt(HWND root, POINT screen) {
    // The deepest visible, enabled child under the point, as the window system's hit test
    // finds it within one top-level window.
    HWND target = root;
    for (;;) {
        POINT client = screen;
        ScreenToClient(target, &client);
        const HWND child = ChildWindowFromPointEx(target, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        // The walk stops when the point lies in target but in none of its children (target comes
        // back) or outside it (null).
        if (child == nullptr || child == target)
            break;
        target = child;
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    // The messages are posted rather than sent, so the pump below delivers them in order.
    PostMessageW(target, WM_MOUSEMOVE, 0, at);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
    PumpMessages();
    return target;
}

}  // namespace tamsel::test
