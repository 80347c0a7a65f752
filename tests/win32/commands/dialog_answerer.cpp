/*
 * Answers the system dialogs of one user-interface thread from a watcher thread, which the
 * constructor starts and the destructor stops. The watcher polls that thread's top-level windows
 * every 10 ms. For each visible dialog, Answer reads the caption and text, chooses a button,
 * records one line and posts the click. The queued answers and the recorded lines are shared with
 * the test thread under mutex_, so QueueAnswer and TakeLines may be called while boxes are being
 * answered.
 */
#include "tests/win32/commands/dialog_answerer.h"

#include "platform/ports/text.h"

#include <chrono>
#include <utility>

namespace tamsel::test {

namespace {

// The static text of a message box.
constexpr int kTextId = 0xFFFF;

// wchar_t is 16 bits on Windows, so the wide characters are reinterpreted as UTF-16 code units
// without being copied.
std::string Utf8(const std::wstring& text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One extra slot holds the terminator; the resize keeps only the count GetWindowTextW reports,
    // which drops that terminator.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// CR and LF written as \r and \n, as the host stand-in prints them.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

const char* ButtonName(int button) {
    switch (button) {
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    case IDCANCEL:
        return "cancel";
    default:
        return "ok";
    }
}

// The first visible dialog window of the thread.
BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(context) = window;
    // FALSE ends the enumeration, so only the first matching dialog is taken.
    return FALSE;
}

// Whether the dialog shows an icon: a message box of the error kind does, a plain one not.
BOOL CALLBACK FindIcon(HWND child, LPARAM context) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        *reinterpret_cast<bool*>(context) = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// watcher_ is declared last, so the thread starts only after thread_, stop_, the mutex and both
// containers exist.
DialogAnswerer::DialogAnswerer(DWORD userInterfaceThread)
    : thread_(userInterfaceThread), watcher_([this] { Watch(); }) {}

DialogAnswerer::~DialogAnswerer() {
    // stop_ must be set before the join, or Watch and the wait in Answer would never return.
    stop_ = true;
    watcher_.join();
}

void DialogAnswerer::QueueAnswer(int button, std::function<void()> beforeAnswer) {
    const std::lock_guard lock(mutex_);
    answers_.push_back({button, std::move(beforeAnswer)});
}

std::vector<std::string> DialogAnswerer::TakeLines() {
    const std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

void DialogAnswerer::Watch() {
    while (!stop_) {
        HWND found = nullptr;
        EnumThreadWindows(thread_, FindDialog, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr)
            Answer(found);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DialogAnswerer::Answer(HWND dialog) {
    const std::string caption = Utf8(WindowText(dialog));
    const HWND textControl = GetDlgItem(dialog, kTextId);
    const std::string text = Escaped(textControl != nullptr ? Utf8(WindowText(textControl)) : std::string());
    std::string line;
    int button = IDOK;
    if (GetDlgItem(dialog, IDYES) != nullptr) {
        const LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // A Yes/No box whose default is No reports DC_HASDEFID in the high word and IDNO in the
        // low word, so IDNO is pressed; a box without a default gets IDYES.
        button = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDYES;
        bool queued = false;
        std::function<void()> before;
        {
            const std::lock_guard lock(mutex_);
            if (!answers_.empty()) {
                button = answers_.front().button;
                before = std::move(answers_.front().before);
                answers_.pop_front();
                queued = true;
            }
        }
        // The callback runs after the lock is released, so it may call QueueAnswer or TakeLines
        // without blocking on the non-recursive mutex.
        if (before)
            before();
        line = "question (" + caption + "): " + text + " -> " + ButtonName(button) + (queued ? "" : " (default)");
    } else {
        bool icon = false;
        EnumChildWindows(dialog, FindIcon, reinterpret_cast<LPARAM>(&icon));
        line = std::string(icon ? "error: " : "message: ") + text;
    }
    {
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    // Posting rather than sending keeps this thread from blocking on the dialog's thread; the
    // lParam carries the button's handle, as a real click would.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    // Waiting until the window is gone keeps the next poll from answering the same box twice.
    while (IsWindow(dialog) && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace tamsel::test
