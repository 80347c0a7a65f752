// Message boxes of the user-interface thread, read and answered from a second thread as a
// person would: each becomes one line as the host stand-in prints it ("message: TEXT",
// "error: TEXT", "question (CAPTION): TEXT -> ANSWER"), and is closed with a button.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::test {

class DialogAnswerer {
public:
    explicit DialogAnswerer(DWORD userInterfaceThread);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The button (IDYES, IDNO, IDCANCEL) for the next question; without one, its default.
    // beforeAnswer runs on the answering thread while the question stands, as what the world
    // does while the user reads it (another user, a network that goes away).
    void QueueAnswer(int button, std::function<void()> beforeAnswer = {});
    // The lines so far, and forgets them.
    std::vector<std::string> TakeLines();

private:
    void Watch();
    void Answer(HWND dialog);

    DWORD thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    struct QueuedAnswer {
        int button;
        std::function<void()> before;
    };
    std::deque<QueuedAnswer> answers_;
    std::vector<std::string> lines_;
    std::thread watcher_;
};

}  // namespace tamsel::test
