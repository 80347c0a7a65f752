/*
 * Hosts a control in place inside a top-level window made for it and drives its toolbar with
 * synthetic mouse input. The constructor creates the window and a ControlSite at the form's design
 * size, offset by 10 pixels, then activates the control. The destructor deactivates, releases the
 * site and destroys the window, in that order.
 */
#include "tests/containers/placed_control.h"

#include "control/toolbar_form.h"

namespace tamsel::test {

PlacedControl::PlacedControl(IUnknown* control) {
    // The window class is registered once per process, on the first construction.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TamselPlacedControl";
        return RegisterClassExW(&wc);
    }();
    (void)atom;
    window_ = CreateWindowExW(0, L"TamselPlacedControl", L"Beobachtungen", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                              0, 320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window_, SW_SHOWNA);
    const RECT position{10, 10, 10 + control::FormDesign::kWidth, 10 + control::FormDesign::kHeight};
    site_ = ControlSite::Create(window_, window_, position);
    status_ = site_->Activate(control);
    // Activation that reports success but yields no control window still counts as a failure.
    if (SUCCEEDED(status_) && ControlWindow() == nullptr)
        status_ = E_FAIL;
}

PlacedControl::~PlacedControl() {
    site_->Deactivate();
    site_.reset();
    DestroyWindow(window_);
}

HWND PlacedControl::ControlWindow() const { return site_->ControlWindow(); }

void PlacedControl::Click(std::string_view component) const {
    const control::ToolbarForm form;
    const control::ToolbarForm::Bounds bounds = form.BoundsOf(form[component]);
    // The centre comes from a freshly built form's design bounds, with integer halving: a
    // component 23 wide at left 30 gets x 41.
    const LPARAM at = MAKELPARAM(bounds.left + bounds.width / 2, bounds.top + bounds.height / 2);
    const HWND target = ControlWindow();
    SendMessageW(target, WM_MOUSEMOVE, 0, at);
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(target, WM_LBUTTONUP, 0, at);
}

}  // namespace tamsel::test
