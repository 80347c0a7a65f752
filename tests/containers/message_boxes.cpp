/*
 * Answers this process's own message boxes from a background thread. Every 10 ms the watcher lists
 * the top-level windows and picks this process's visible dialogs. For each one it has not yet
 * answered, it reads the caption, static text, icon, visible buttons and cursor, stores that
 * record under the mutex and posts a click on the configured button. The test thread reads the
 * records through Take and WaitFor, which share only seen_ with the watcher; answered_ is used by
 * the watcher alone.
 */
#include "tests/containers/message_boxes.h"

#include <algorithm>
#include <utility>

namespace tamsel::test {
namespace {

std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring Text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // Reserves room for the terminating null that GetWindowTextW writes, then shrinks to the count
    // it reports as copied; a window without text gives an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

struct Search {
    DWORD process;
    std::vector<HWND> dialogs;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Only visible windows of this process with the system dialog class #32770 count, so hidden
    // dialogs and other processes' dialogs are left alone.
    if (process == search.process && IsWindowVisible(window) && ClassName(window) == L"#32770")
        search.dialogs.push_back(window);
    return TRUE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM context) {
    auto& seen = *reinterpret_cast<SeenMessageBox*>(context);
    const std::wstring kind = ClassName(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            // Once any visible SS_ICON static holds an icon, icon stays true; later statics cannot
            // clear it.
            seen.icon = seen.icon || (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0);
        } else if (const std::wstring text = Text(child); !text.empty()) {
            // When several statics carry text, the last one enumerated wins.
            seen.text = text;
        }
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
        // Hidden buttons are skipped, so buttons lists only what a person would see.
        seen.buttons.push_back(Text(child));
    }
    return TRUE;
}

}  // namespace

// watcher_ is the last member declared, so the thread starts only after answer_, process_, stop_,
// the mutex and both vectors exist.
MessageBoxAnswerer::MessageBoxAnswerer(int answer) : answer_(answer), watcher_([this] { Watch(); }) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    stop_ = true;
    watcher_.join();
}

std::vector<SeenMessageBox> MessageBoxAnswerer::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(seen_, {});
}

bool MessageBoxAnswerer::WaitFor(std::size_t count, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            // A count of zero returns true at once, and the check comes before the deadline test,
            // so even a zero timeout looks once.
            if (seen_.size() >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void MessageBoxAnswerer::Watch() {
    while (!stop_) {
        Search search{process_, {}};
        EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
        // Forgets the handles of destroyed windows, so a handle the system reuses for a new box is
        // answered again.
        std::erase_if(answered_, [](HWND window) { return !IsWindow(window); });
        for (HWND dialog : search.dialogs) {
            if (std::find(answered_.begin(), answered_.end(), dialog) == answered_.end())
                Answer(dialog);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void MessageBoxAnswerer::Answer(HWND dialog) {
    SeenMessageBox seen;
    seen.caption = Text(dialog);
    EnumChildWindows(dialog, ReadChild, reinterpret_cast<LPARAM>(&seen));
    // The cursor as the system shows it for the box's thread: read through its input state.
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    if (AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) {
        seen.cursor = GetCursor();
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    }
    // Marked as answered before the click is posted: the box stays on screen until its thread
    // handles the message, and the next pass must not answer it twice.
    answered_.push_back(dialog);
    {
        const std::lock_guard lock(mutex_);
        seen_.push_back(seen);
    }
    // The button's own notification, as a click on it sends.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer_)));
}

}  // namespace tamsel::test
