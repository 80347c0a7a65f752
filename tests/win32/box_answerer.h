// A stand-in for the user in front of a message box: a helper thread that finds the box among
// the showing thread's windows by its caption, reads what it shows and presses one of its
// buttons.
#pragma once

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::test {

// What the box showed the user.
struct SeenBox {
    bool found = false;
    std::wstring text;
    std::vector<int> buttons;  // the visible buttons' ids, in creation order
    int defaultButton = 0;     // the one drawn as default, which Enter presses
    int focusedButton = 0;
    HICON icon = nullptr;
    HWND owner = nullptr;
};

class BoxAnswerer {
public:
    // Made on the thread that then shows the box; only that thread's boxes are looked at, so
    // tests running side by side never answer each other's.
    BoxAnswerer(const std::string& caption, int press)
        : caption_(win32::Wide(caption)), press_(press), boxThread_(::GetCurrentThreadId()),
          thread_([this] { Answer(); }) {}
    ~BoxAnswerer() { Join(); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const SeenBox& Seen() {
        Join();
        return seen_;
    }

private:
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }

    static BOOL CALLBACK Collect(HWND child, LPARAM context) {
        auto& seen = *reinterpret_cast<SeenBox*>(context);
        wchar_t className[32] = {};
        ::GetClassNameW(child, className, 32);
        if (!::IsWindowVisible(child))
            return TRUE;
        if (std::wstring(className) == L"Button") {
            seen.buttons.push_back(::GetDlgCtrlID(child));
            if ((::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen.defaultButton = ::GetDlgCtrlID(child);
        } else if (std::wstring(className) == L"Static") {
            if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                seen.icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            } else {
                wchar_t text[1024] = {};
                const int length = ::GetWindowTextW(child, text, 1024);
                if (length > 0)
                    seen.text.assign(text, static_cast<std::size_t>(length));
            }
        }
        return TRUE;
    }

    struct Search {
        const std::wstring* caption;
        HWND found;
    };

    static BOOL CALLBACK MatchBox(HWND window, LPARAM context) {
        auto& search = *reinterpret_cast<Search*>(context);
        wchar_t className[32] = {};
        wchar_t title[256] = {};
        ::GetClassNameW(window, className, 32);
        ::GetWindowTextW(window, title, 256);
        if (std::wstring(className) == L"#32770" && *search.caption == title && ::IsWindowVisible(window)) {
            search.found = window;
            return FALSE;
        }
        return TRUE;
    }

    void Answer() {
        HWND box = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (box == nullptr && std::chrono::steady_clock::now() < deadline) {
            Search search{&caption_, nullptr};
            ::EnumThreadWindows(boxThread_, &MatchBox, reinterpret_cast<LPARAM>(&search));
            box = search.found;
            if (box == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (box == nullptr)
            return;
        seen_.found = true;
        // The box is ready for the user once a button has the keyboard focus.
        while (std::chrono::steady_clock::now() < deadline) {
            GUITHREADINFO thread{};
            thread.cbSize = sizeof thread;
            if (::GetGUIThreadInfo(boxThread_, &thread) && thread.hwndFocus != nullptr) {
                seen_.focusedButton = ::GetDlgCtrlID(thread.hwndFocus);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::EnumChildWindows(box, &Collect, reinterpret_cast<LPARAM>(&seen_));
        seen_.owner = ::GetWindow(box, GW_OWNER);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(press_, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, press_)));
    }

    std::wstring caption_;
    int press_;
    DWORD boxThread_;
    SeenBox seen_;
    std::thread thread_;
};

}  // namespace tamsel::test
