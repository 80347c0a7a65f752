// The stand-in for what Windows gives every process: where the drives, the registry and the
// host program live, the message boxes and the shell's "open". It sits in the shared
// library tamsel_system, so the host and every module loaded into it see the same machine.
#pragma once

#include "platform/ports/cursor.h"
#include "platform/ports/dialogs.h"

#include <cstdint>
#include <functional>
#include <string>

#define TAMSEL_SYSTEM_EXPORT __attribute__((visibility("default")))

namespace tamsel::posix {

// The home folder: it holds the host program's folder (ADDINS/Tamsel.ini), registry.reg and
// the drive folders drive_c, drive_d, ... Set by the host; else $TAMSEL_HOME; else the
// folder "tamsel-home" beside the running executable.
TAMSEL_SYSTEM_EXPORT void SetHome(const std::string& folder);
TAMSEL_SYSTEM_EXPORT std::string Home();

// The registry's lock between processes, a lock on the home folder: one thread of one process
// holds it at a time; the thread that holds it takes it again without waiting (a registration
// holds it, and each of its writes takes it once more). LockRegistry waits for it and throws
// std::runtime_error when it cannot be taken; each LockRegistry is ended by one UnlockRegistry.
TAMSEL_SYSTEM_EXPORT void LockRegistry();
TAMSEL_SYSTEM_EXPORT void UnlockRegistry();

// The window system: a handler shows each box and returns the chosen button. Without one,
// the box is written to standard error and its default button is taken.
using DialogHandler = std::function<port::DialogAnswer(const port::Dialog&)>;
TAMSEL_SYSTEM_EXPORT void SetDialogHandler(DialogHandler handler);
TAMSEL_SYSTEM_EXPORT port::DialogAnswer RunDialog(const port::Dialog& dialog);

// The window system's pointer: the wait cursor while a command holds the user's window, the
// arrow otherwise. SetPointerShape returns the shape shown before.
TAMSEL_SYSTEM_EXPORT port::CursorShape SetPointerShape(port::CursorShape shape);
TAMSEL_SYSTEM_EXPORT port::CursorShape PointerShape();

// The window system's windows of controls. A control opens its window as it is made and closes
// it as it goes; a container finds the window of a control it holds by the control's identity
// (its IUnknown) and works it as a person does.
class ControlWindow {
public:
    // A person's click on the named component; std::invalid_argument for a name the window
    // does not show.
    virtual void Click(const std::string& component) = 0;
    // One line per component: NAME enabled=0|1 visible=0|1 down=0|1 flat=0|1 glyph=G
    virtual std::string DescribeState() = 0;
    // The window's picture into width x height pixels 0xAARRGGBB (at least the form's size).
    virtual void Paint(std::uint32_t* pixels, int width, int height) = 0;

protected:
    ~ControlWindow() = default;
};
TAMSEL_SYSTEM_EXPORT void OpenControlWindow(const void* identity, ControlWindow* window);
TAMSEL_SYSTEM_EXPORT void CloseControlWindow(const void* identity);
// Null when the control has no window open.
TAMSEL_SYSTEM_EXPORT ControlWindow* FindControlWindow(const void* identity);

// The shell's "open" for a POSIX path; without a handler, xdg-open is started.
using ShellOpener = std::function<bool(const std::string& posixPath)>;
TAMSEL_SYSTEM_EXPORT void SetShellOpener(ShellOpener opener);
TAMSEL_SYSTEM_EXPORT bool RunShellOpen(const std::string& posixPath);

// One line per box, as the host stand-in prints it: "message: TEXT", "error: TEXT" or
// "question (CAPTION): TEXT", with CR and LF written as \r and \n.
TAMSEL_SYSTEM_EXPORT std::string DescribeDialog(const port::Dialog& dialog);

}  // namespace tamsel::posix
