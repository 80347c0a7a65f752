/*
 * Hosts the toolbar form in a Win32 child window and turns the window's messages into form events
 * and component clicks. Create passes the object through lpCreateParams, and WM_NCCREATE stores it
 * in GWLP_USERDATA, where the static Procedure finds it for every later message. Procedure keeps
 * the owning control alive and counts nested messages in depth_. Destroy uses that count to defer
 * DestroyNow until the outermost message returns, and Create can then reuse the hidden window.
 * Painting copies the owner's form pixels into a DIB, padded with the background colour. Mouse
 * handling remembers a press in held_ or formHeld_ under capture and clicks only on a release
 * inside the same target.
 */
#include "control/activex/toolbar_window.h"

#include "platform/com/com_error.h"
#include "platform/ports/cursor.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

namespace tamsel::control::activex {
namespace {

constexpr wchar_t kClassName[] = L"TamselQuirletV2Toolbar";

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    // Asking for the module that contains this function's address finds the DLL that holds this
    // code, whichever process loaded it. The unchanged-refcount flag leaves the module's load
    // count alone.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// The class is registered once per load of the module. A class left behind by an earlier
// load of the module (Windows keeps a library's classes after it is unloaded) points at code
// that is gone: it is replaced.
void RegisterWindowClass(WNDPROC procedure) {
    // The static initializer runs once per load of the module. If registration throws, it runs
    // again on the next call, because the initializer did not complete.
    static const bool registered = [procedure] {
        const HINSTANCE module = ThisModule();
        UnregisterClassW(kClassName, module);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = module;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = kClassName;
        if (RegisterClassExW(&wc) == 0)
            throw com::ComError(HRESULT_FROM_WIN32(GetLastError()), "Cannot register the toolbar's window class");
        // The tooltip class comes from the common controls, so they are initialised together with
        // the window class.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        return true;
    }();
    (void)registered;
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // The first call only measures the result: a size of 0 (unconvertible input) yields an empty
    // string. The second call fills the buffer. For example, "Öl" is 3 UTF-8 bytes and 2 UTF-16
    // units.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// The messages of a person's mouse and keys, which a disabled form does not take: the system
// sends a disabled window none, and none that another program sends gets through either.
bool IsInput(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        return true;
    default:
        return false;
    }
}

}  // namespace

ToolbarWindow::~ToolbarWindow() { DestroyNow(); }

void ToolbarWindow::Create(HWND parent, const RECT& pos, bool visible) {
    // A window whose destruction is still pending is hidden but alive. It is moved to the new
    // parent and shown again instead of being created twice. Clipping to its own rectangle removes
    // any earlier region.
    if (hwnd_ != nullptr) {
        if (destroyPending_) {
            destroyPending_ = false;
            SetParent(hwnd_, parent);
            Place(pos, pos);
            Show(visible);
            return;
        }
        throw com::ComError(E_UNEXPECTED, "The toolbar's window exists");
    }
    RegisterWindowClass(&ToolbarWindow::Procedure);
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    // Passing this as the create parameter lets WM_NCCREATE set hwnd_ and the user data before
    // CreateWindowExW returns, so the messages sent during creation already reach OnMessage.
    hwnd_ = CreateWindowExW(0, kClassName, L"Quirlet_V2", style, pos.left, pos.top,
                            pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, ThisModule(), this);
    if (hwnd_ == nullptr)
        throw com::ComError(HRESULT_FROM_WIN32(GetLastError()), "Cannot create the toolbar's window");
    AddTooltips();
}

void ToolbarWindow::AddTooltips() {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, ThisModule(),
                               nullptr);
    if (tooltip_ == nullptr)
        return;  // hints are a help, not a reason to refuse activation
    const ToolbarForm& form = owner_.Form();
    // id counts every component, including the ones that are skipped. A tool's uId is therefore
    // its component's 1-based position in the form.
    UINT id = 0;
    for (const Component& c : form.components()) {
        ++id;
        if (!c.design->showHint || c.design->hint.empty())
            continue;
        const ToolbarForm::Bounds b = form.BoundsOf(c);
        std::wstring text = Wide(c.design->hint);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // With TTF_SUBCLASS the tooltip reads the window's mouse messages itself, so OnMessage
        // never has to relay them.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = id;
        tool.rect = RECT{b.left, b.top, b.left + b.width, b.top + b.height};
        tool.hinst = nullptr;
        // The text stays alive until TTM_ADDTOOLW returns, and the message is sent synchronously.
        tool.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void ToolbarWindow::Destroy() {
    if (hwnd_ == nullptr)
        return;
    if (depth_ > 0) {
        // A container closed the control from inside one of the window's own messages (a
        // command's message box, an event sink): the window goes when that message is done.
        ShowWindow(hwnd_, SW_HIDE);
        destroyPending_ = true;
        return;
    }
    DestroyNow();
}

void ToolbarWindow::DestroyNow() {
    if (hwnd_ == nullptr)
        return;
    const HWND hwnd = hwnd_;
    // The user data is cleared first, so every message sent while the window is being destroyed
    // goes straight to DefWindowProcW and never reaches this object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (tooltip_ != nullptr)
        DestroyWindow(tooltip_);
    DestroyWindow(hwnd);
    hwnd_ = nullptr;
    tooltip_ = nullptr;
    destroyPending_ = false;
    // Press and hover state belong to the window that was destroyed. A window that is later
    // recreated starts with nothing held and will raise MouseEnter again.
    held_.clear();
    formHeld_ = false;
    mouseInside_ = false;
}

void ToolbarWindow::Place(const RECT& pos, const RECT& clip) {
    if (hwnd_ == nullptr)
        return;
    // Negative sizes are clamped to 0 instead of being passed on to SetWindowPos.
    const int width = pos.right - pos.left, height = pos.bottom - pos.top;
    SetWindowPos(hwnd_, nullptr, pos.left, pos.top, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT visible;
    if (IntersectRect(&visible, &pos, &clip) && EqualRect(&visible, &pos)) {
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    // The region is given in window coordinates. For example, pos {10,10,110,40} with clip
    // {0,0,60,100} meet in {10,10,60,40}, which becomes {0,0,50,30}. With no overlap at all, an
    // empty region hides the whole window.
    if (!IntersectRect(&visible, &pos, &clip))
        visible = RECT{0, 0, 0, 0};
    else
        OffsetRect(&visible, -pos.left, -pos.top);
    // The window owns the region from here on.
    SetWindowRgn(hwnd_, CreateRectRgnIndirect(&visible), TRUE);
}

void ToolbarWindow::Show(bool show) {
    if (hwnd_ != nullptr)
        ShowWindow(hwnd_, show ? SW_SHOWNA : SW_HIDE);
}

bool ToolbarWindow::Shown() const {
    const HWND window = Handle();
    // Only the window's own style bit is read, so the result can be true while a parent window is
    // hidden.
    return window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

void ToolbarWindow::Enable(bool enabled) {
    // Nothing happens when the state is already the requested one. When disabling, the press is
    // dropped and capture released first, because a disabled window gets no button-up and would
    // otherwise keep a button down.
    if (hwnd_ == nullptr || (IsWindowEnabled(hwnd_) != FALSE) == enabled)
        return;
    if (!enabled) {
        CancelPress();
        if (GetCapture() == hwnd_)
            ReleaseCapture();
    }
    EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void ToolbarWindow::Repaint() {
    if (hwnd_ == nullptr)
        return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    // UpdateWindow paints at once, so a change of pressed state shows before a slow command
    // starts.
    if (IsWindowVisible(hwnd_))
        UpdateWindow(hwnd_);
}

void ToolbarWindow::DrawTo(HDC dc) {
    RECT client{0, 0, FormDesign::kWidth, FormDesign::kHeight};
    if (hwnd_ != nullptr)
        GetClientRect(hwnd_, &client);
    // The bitmap is at least the form's size. A larger client area is filled out with the
    // background colour. A smaller one simply clips the blit.
    const int width = client.right > FormDesign::kWidth ? client.right : FormDesign::kWidth;
    const int height = client.bottom > FormDesign::kHeight ? client.bottom : FormDesign::kHeight;

    std::vector<Pixel> form(static_cast<std::size_t>(FormDesign::kWidth * FormDesign::kHeight));
    owner_.PaintForm(form);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, row by row as the painter writes
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return;
    const HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) {
        DeleteObject(bitmap);
        return;
    }
    const COLORREF back = owner_.Background();
    // COLORREF stores 0x00BBGGRR and the DIB wants 0x00RRGGBB. For example, RGB(0x12,0x34,0x56) is
    // 0x00563412 and becomes 0x00123456.
    const DWORD background = static_cast<DWORD>(GetRValue(back)) << 16 | GetGValue(back) << 8 | GetBValue(back);
    auto* target = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onForm = x < FormDesign::kWidth && y < FormDesign::kHeight;
            target[y * width + x] =
                onForm ? form[static_cast<std::size_t>(y * FormDesign::kWidth + x)] & 0x00FFFFFFu : background;
        }
    }
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

LRESULT CALLBACK ToolbarWindow::Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    try {
        // WM_NCCREATE is the first message that carries the create parameters. Messages before it,
        // and after DestroyNow clears the user data, find no object and get default handling.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
            auto* window = static_cast<ToolbarWindow*>(create->lpCreateParams);
            window->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
        auto* window = reinterpret_cast<ToolbarWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (window == nullptr)
            return DefWindowProcW(hwnd, message, wp, lp);

        // The control stays alive while its window handles a message, whatever a handler's
        // command or a container's event sink does meanwhile.
        IUnknown* const identity = window->owner_.Identity();
        identity->AddRef();
        // depth_ counts messages nested inside one another, for example a message pumped by a
        // command's message box. Destroy defers while it is above 0.
        ++window->depth_;
        LRESULT result = 0;
        try {
            result = window->OnMessage(message, wp, lp);
        } catch (...) {
            // If a handler throws, the message gets default handling instead of an exception
            // crossing into the system's dispatch code.
            result = DefWindowProcW(hwnd, message, wp, lp);
        }
        if (--window->depth_ == 0 && window->destroyPending_)
            window->DestroyNow();
        // The release comes last, and nothing touches window after it.
        identity->Release();  // may destroy the control and this window object
        return result;
    } catch (...) {
        return 0;
    }
}

LRESULT ToolbarWindow::OnMessage(UINT message, WPARAM wp, LPARAM lp) {
    // While the form is disabled, input messages are swallowed before any handler sees them.
    if (IsInput(message) && !owner_.FormEnabled())
        return 0;
    switch (message) {
    case WM_SETCURSOR:
        // While a command runs (a container's message loop may run meanwhile), its cursor.
        if (LOWORD(lp) == HTCLIENT && port::CursorScope::Innermost() == port::CursorShape::Wait) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
            return TRUE;
        }
        return DefWindowProcW(hwnd_, message, wp, lp);
    case WM_ERASEBKGND:
        return 1;  // the picture covers the window
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(hwnd_, &paint);
        if (dc != nullptr) {
            DrawTo(dc);
            EndPaint(hwnd_, &paint);
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        DrawTo(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_MOUSEACTIVATE:
        // MA_ACTIVATE lets a click activate the window and also deliver the button message.
        return MA_ACTIVATE;
    case WM_SETFOCUS:
        owner_.WindowFocused();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A button press takes the keyboard focus, so the keys that follow come to this window.
        if (GetFocus() != hwnd_)
            SetFocus(hwnd_);
        MouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONUP:
        MouseUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_CAPTURECHANGED:
        // lp names the window that gains capture. Losing it to another window cancels the press
        // without a click. MouseUp clears its state before calling ReleaseCapture, so the notice
        // that its own release triggers finds nothing to cancel.
        if (reinterpret_cast<HWND>(lp) != hwnd_)
            CancelPress();
        return 0;
    case WM_MOUSELEAVE:
        // Once per entry, however often the system reports the pointer gone.
        if (mouseInside_) {
            mouseInside_ = false;
            owner_.RaiseEvent(FormEvent::MouseLeave);
        }
        return 0;
    case WM_GETDLGCODE:
        // DLGC_WANTCHARS makes a dialog host pass WM_CHAR through instead of using the key for
        // dialog navigation.
        return DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The key message is rebuilt as a MSG so that the owner can run it as an accelerator. It
        // goes to default handling only if the owner does not take it.
        MSG msg{hwnd_, message, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
        if (owner_.PassAccelerator(msg))
            return 0;
        return DefWindowProcW(hwnd_, message, wp, lp);
    }
    case WM_CHAR: {
        // wp holds one UTF-16 code unit, and it is narrowed to the SHORT that RaiseKeyPress takes.
        auto key = static_cast<SHORT>(wp);
        owner_.RaiseKeyPress(key);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd_, message, wp, lp);
    }
}

void ToolbarWindow::MouseDown(int x, int y, bool doubleClick) {
    ToolbarForm& form = owner_.Form();
    const Component* hit = form.ComponentAt(x, y);
    if (hit == nullptr) {
        // On the form itself: a double click is the form's; a single press clicks on release.
        if (doubleClick) {
            owner_.RaiseEvent(FormEvent::DblClick);
        } else {
            formHeld_ = true;
            SetCapture(hwnd_);
        }
        return;
    }
    if (hit->design->kind != ComponentKind::SpeedButton && hit->design->kind != ComponentKind::Image)
        return;  // the variant bar's own face and its separator take no clicks
    // A speed button takes the second press of a double click as a press of its own.
    held_ = std::string(hit->design->name);
    // An image is held but has no pressed look. Only a speed button is drawn pressed.
    if (hit->design->kind == ComponentKind::SpeedButton)
        form[held_].pressed = true;
    SetCapture(hwnd_);
    Repaint();
}

void ToolbarWindow::MouseMove(int x, int y) {
    if (!mouseInside_) {
        mouseInside_ = true;
        // Leave tracking is asked for once per entry. The system ends it after one WM_MOUSELEAVE,
        // which clears mouseInside_ so the next move asks again.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
        owner_.RaiseEvent(FormEvent::MouseEnter);
    }
    if (held_.empty())
        return;
    // A held button looks pressed while the pointer is on it.
    ToolbarForm& form = owner_.Form();
    // Under capture, moves keep arriving while the pointer is off the window. The pressed look
    // follows the pointer in and out of the held button, and the window repaints only when that
    // changes.
    Component& held = form[held_];
    if (held.design->kind != ComponentKind::SpeedButton)
        return;
    const bool on = form.BoundsOf(held).Contains(x, y);
    if (on != held.pressed) {
        held.pressed = on;
        Repaint();
    }
}

void ToolbarWindow::MouseUp(int x, int y) {
    ToolbarForm& form = owner_.Form();
    if (formHeld_) {
        formHeld_ = false;
        ReleaseCapture();
        RECT client;
        GetClientRect(hwnd_, &client);
        const POINT point{x, y};
        // With capture the coordinates can lie outside the window, even be negative. Releasing
        // outside the client area is a cancelled click.
        if (PtInRect(&client, point))
            owner_.RaiseEvent(FormEvent::Click);
        return;
    }
    if (held_.empty())
        return;
    // The name is taken out of held_ before capture is released. The WM_CAPTURECHANGED that
    // follows then finds no press to cancel.
    const std::string name = std::exchange(held_, std::string());
    Component& held = form[name];
    held.pressed = false;
    const bool inside = form.BoundsOf(held).Contains(x, y);
    ReleaseCapture();
    // The button is repainted as released before its command runs, and again afterwards, because
    // the command may change the form.
    Repaint();
    if (inside) {
        owner_.ClickComponent(name);
        Repaint();
    }
}

// A press is dropped without a click: no component is clicked and no event is raised.
void ToolbarWindow::CancelPress() {
    formHeld_ = false;
    if (held_.empty())
        return;
    owner_.Form()[held_].pressed = false;
    held_.clear();
    Repaint();
}

}  // namespace tamsel::control::activex
