// The toolbar as a window: a child window of the container's that shows the form as the
// painter draws it, takes the mouse like speed buttons do (pressed while held, a click on
// release inside), shows each button's hint as a tooltip and hands keys to the form. While
// the form is disabled it takes no mouse and no keys; while a command runs it shows the
// command's cursor.
#pragma once

#include "control/bitmap.h"
#include "control/form_events.h"
#include "control/toolbar_form.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::control::activex {

// What the window asks of the control it shows.
class WindowOwner {
public:
    virtual ToolbarForm& Form() = 0;
    // The form's picture, kFormWidth x kFormHeight pixels 0xAARRGGBB; the form's paint event.
    virtual void PaintForm(std::vector<Pixel>& pixels) = 0;
    // A person's click on a component, as the form delivers it.
    virtual void ClickComponent(std::string_view name) = 0;
    virtual void RaiseEvent(FormEvent event) = 0;
    virtual void RaiseKeyPress(SHORT& key) = 0;
    // The window took the focus: the control becomes the active one.
    virtual void WindowFocused() = 0;
    // Held while a message is handled, so that a container releasing the control from inside
    // a handler cannot take the window away under it.
    virtual IUnknown* Identity() = 0;
    // The container's background, shown where the window is larger than the form.
    virtual COLORREF Background() = 0;
    // A key the form does not use, offered to the container; true when it took it.
    virtual bool PassAccelerator(MSG& msg) = 0;
    // A disabled form takes neither the mouse nor keys.
    virtual bool FormEnabled() = 0;

protected:
    ~WindowOwner() = default;
};

class ToolbarWindow {
public:
    explicit ToolbarWindow(WindowOwner& owner) : owner_(owner) {}
    ~ToolbarWindow();
    ToolbarWindow(const ToolbarWindow&) = delete;
    ToolbarWindow& operator=(const ToolbarWindow&) = delete;

    // A child window of parent at pos, shown or hidden; throws ComError when it cannot be made.
    void Create(HWND parent, const RECT& pos, bool visible);
    // Destroys the window; while one of its messages is handled, hides it and destroys it
    // once that message is done.
    void Destroy();
    HWND Handle() const { return destroyPending_ ? nullptr : hwnd_; }
    // Places the window at pos, showing only what lies inside clip.
    void Place(const RECT& pos, const RECT& clip);
    void Show(bool show);
    // Whether the window is shown (its own style; the container's windows may still hide it).
    bool Shown() const;
    // Enables or disables the window as the form is; a press held meanwhile is let go.
    void Enable(bool enabled);
    // Draws the form anew, now if the window is visible.
    void Repaint();
    // The form's picture drawn into dc at (0, 0) through a memory bitmap.
    void DrawTo(HDC dc);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
    LRESULT OnMessage(UINT message, WPARAM wp, LPARAM lp);
    void AddTooltips();
    void MouseDown(int x, int y, bool doubleClick);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void CancelPress();
    void DestroyNow();

    WindowOwner& owner_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    int depth_ = 0;  // messages of this window being handled, one inside the other
    bool destroyPending_ = false;
    std::string held_;       // the component under a held button, "" for none
    bool formHeld_ = false;  // the button went down on the form itself
    bool mouseInside_ = false;
};

}  // namespace tamsel::control::activex
