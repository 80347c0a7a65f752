// A control in place in a window of its own, as a container shows it, and a person's clicks on
// its components: what a test needs to work the toolbar of a control it made by its ProgID.
// The control's window is found as a container finds it (IOleInPlaceObject::GetWindow).
#pragma once

#include "platform/com/com_ptr.h"
#include "tests/containers/control_site.h"

#include <windows.h>

#include <string_view>

namespace tamsel::test {

class PlacedControl {
public:
    // Places the control (any interface of it) in a new top-level window, in place active.
    explicit PlacedControl(IUnknown* control);
    ~PlacedControl();
    PlacedControl(const PlacedControl&) = delete;
    PlacedControl& operator=(const PlacedControl&) = delete;

    // How the in-place activation went.
    HRESULT status() const { return status_; }
    HWND Window() const { return window_; }
    HWND ControlWindow() const;
    // A person's click on the centre of the component: the pointer onto it, the button down
    // and up, each handled before the next (a command the click runs has ended on return).
    void Click(std::string_view component) const;

private:
    HWND window_ = nullptr;
    com::ComPtr<ControlSite> site_;
    HRESULT status_ = E_FAIL;
};

}  // namespace tamsel::test
