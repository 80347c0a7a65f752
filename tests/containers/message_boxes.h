// The person in front of the screen, as far as message boxes go: a thread that watches for
// the process's message boxes, notes what each one says and presses one of its buttons.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::test {

struct SeenMessageBox {
    std::wstring caption;
    std::wstring text;
    bool icon = false;                  // an icon beside the text (error, question, ...)
    std::vector<std::wstring> buttons;  // button texts, in window order
    HCURSOR cursor = nullptr;           // the cursor the box's thread showed while it waited
};

class MessageBoxAnswerer {
public:
    // Answers every box with the button of id answer (IDOK, IDYES, ...).
    explicit MessageBoxAnswerer(int answer = IDOK);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // The boxes answered so far, and forgets them.
    std::vector<SeenMessageBox> Take();
    // Waits until at least count boxes were answered since the last Take, at most timeout.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout);

private:
    void Watch();
    void Answer(HWND dialog);

    const int answer_;
    const DWORD process_ = GetCurrentProcessId();
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenMessageBox> seen_;
    std::vector<HWND> answered_;
    std::thread watcher_;
};

}  // namespace tamsel::test
