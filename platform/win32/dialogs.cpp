// Message boxes of the system, modal to the window the user is working in, with the
// ordinary arrow while they wait.
#include "platform/ports/cursor.h"
#include "platform/ports/dialogs.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tamsel::port {
namespace {

// The caption of a box whose caller names none: the add-in's own name, so the user can tell
// which part of the host is speaking.
constexpr wchar_t kDefaultCaption[] = L"Tamsel";

UINT IconFlag(DialogKind kind) {
    switch (kind) {
    case DialogKind::Error:
        return MB_ICONERROR;
    case DialogKind::Question:
        return MB_ICONQUESTION;
    case DialogKind::Message:
        break;
    }
    return 0;
}

UINT ButtonFlags(DialogButtons buttons) {
    switch (buttons) {
    case DialogButtons::YesNo:
        return MB_YESNO;
    case DialogButtons::YesNoCancel:
        return MB_YESNOCANCEL;
    case DialogButtons::Ok:
        break;
    }
    return MB_OK;
}

// The default button by its place in the row: Yes, No, Cancel.
UINT DefaultButtonFlag(DialogButtons buttons, DialogAnswer answer) {
    if (buttons == DialogButtons::Ok)
        return MB_DEFBUTTON1;
    switch (answer) {
    case DialogAnswer::No:
        return MB_DEFBUTTON2;
    case DialogAnswer::Cancel:
        return buttons == DialogButtons::YesNoCancel ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
    case DialogAnswer::Yes:
    case DialogAnswer::Ok:
        break;
    }
    return MB_DEFBUTTON1;
}

// The answer when no box could be shown: the one that lets nothing go ahead.
DialogAnswer Declined(DialogButtons buttons) {
    switch (buttons) {
    case DialogButtons::YesNo:
        return DialogAnswer::No;
    case DialogButtons::YesNoCancel:
        return DialogAnswer::Cancel;
    case DialogButtons::Ok:
        break;
    }
    return DialogAnswer::Ok;
}

UINT MessageBoxFlags(const Dialog& dialog) {
    return IconFlag(dialog.kind) | ButtonFlags(dialog.buttons) | DefaultButtonFlag(dialog.buttons, dialog.defaultAnswer);
}

}  // namespace

DialogAnswer ShowDialog(const Dialog& dialog) {
    const std::wstring text = win32::Wide(dialog.text);
    const std::wstring caption = dialog.caption.empty() ? std::wstring(kDefaultCaption) : win32::Wide(dialog.caption);
    // Owned by the window the user works in, the box disables it until answered. Without
    // one, the box disables every window of this thread instead: no second click on the
    // host's toolbar may start another command while the box waits.
    const HWND owner = ::GetActiveWindow();
    const UINT flags = MessageBoxFlags(dialog) | (owner == nullptr ? MB_TASKMODAL : 0u);
    // The arrow while the box waits for the user, even inside a command's wait cursor.
    const CursorScope arrow(CursorShape::Arrow);
    switch (::MessageBoxW(owner, text.c_str(), caption.c_str(), flags)) {
    case IDOK:
        return DialogAnswer::Ok;
    case IDYES:
        return DialogAnswer::Yes;
    case IDNO:
        return DialogAnswer::No;
    case IDCANCEL:
        return DialogAnswer::Cancel;
    default:
        return Declined(dialog.buttons);
    }
}

}  // namespace tamsel::port
