// Message boxes shown by the system and answered by a helper thread, which finds the box by
// its caption, reads what it shows and presses one of its buttons as a user would.
#include "platform/ports/dialogs.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::test {
namespace {

using port::DialogAnswer;
using port::DialogButtons;
using port::DialogKind;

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
    BoxAnswerer(const std::string& caption, int press)
        : caption_(win32::Wide(caption)), press_(press), thread_([this] { Answer(); }) {}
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

    void Answer() {
        HWND box = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            box = ::FindWindowW(L"#32770", caption_.c_str());
            if (box != nullptr && ::IsWindowVisible(box))
                break;
            box = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (box == nullptr)
            return;
        seen_.found = true;
        ::EnumChildWindows(box, &Collect, reinterpret_cast<LPARAM>(&seen_));
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &thread) && thread.hwndFocus != nullptr)
            seen_.focusedButton = ::GetDlgCtrlID(thread.hwndFocus);
        seen_.owner = ::GetWindow(box, GW_OWNER);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(press_, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, press_)));
    }

    std::wstring caption_;
    int press_;
    SeenBox seen_;
    std::thread thread_;
};

struct BoxCase {
    const char* what;
    port::Dialog dialog;
    const char* shownCaption;
    std::vector<int> buttons;
    int defaultButton;
    LPCWSTR icon;  // a system icon, or nullptr for none
    int press;
    DialogAnswer expected;
};

HICON SystemIcon(LPCWSTR name) { return name == nullptr ? nullptr : ::LoadIconW(nullptr, name); }

TEST(Win32MessageBox, EachKindShowsItsIconButtonsAndDefault) {
    const std::string altitude =
        "Es gibt bereits mindestens einen Eintrag zur Höhenlage für die \n\rausgewählte Aufnahme. "
        "Möchten Sie diese überschreiben?";
    const std::string survey = "Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\n\rdes aktuell "
                               "ausgewählten Projektes die Rasterreferenzen \n\rim Feld Raster-Ref.";
    const std::vector<int> ok{IDOK};
    const std::vector<int> yesNo{IDYES, IDNO};
    const std::vector<int> yesNoCancel{IDYES, IDNO, IDCANCEL};
    const BoxCase cases[] = {
        {"plain message", {DialogKind::Message, "Info gedrückt", "", DialogButtons::Ok, DialogAnswer::Ok}, "Tamsel",
         ok, IDOK, nullptr, IDOK, DialogAnswer::Ok},
        {"error box",
         {DialogKind::Error, "Error while connecting", "", DialogButtons::Ok, DialogAnswer::Ok},
         "Tamsel", ok, IDOK, IDI_ERROR, IDOK, DialogAnswer::Ok},
        {"overwrite question, yes",
         {DialogKind::Question, altitude, "Frage", DialogButtons::YesNo, DialogAnswer::No},
         "Frage", yesNo, IDNO, IDI_QUESTION, IDYES, DialogAnswer::Yes},
        {"overwrite question, no",
         {DialogKind::Question, altitude, "Frage", DialogButtons::YesNo, DialogAnswer::No},
         "Frage", yesNo, IDNO, IDI_QUESTION, IDNO, DialogAnswer::No},
        {"survey question, cancel",
         {DialogKind::Question, survey, "Frage", DialogButtons::YesNoCancel, DialogAnswer::Yes},
         "Frage", yesNoCancel, IDYES, IDI_QUESTION, IDCANCEL, DialogAnswer::Cancel},
        {"survey question, no",
         {DialogKind::Question, survey, "Frage", DialogButtons::YesNoCancel, DialogAnswer::Yes},
         "Frage", yesNoCancel, IDYES, IDI_QUESTION, IDNO, DialogAnswer::No},
        {"cancel as default",
         {DialogKind::Question, "Weiter?", "Frage", DialogButtons::YesNoCancel, DialogAnswer::Cancel},
         "Frage", yesNoCancel, IDCANCEL, IDI_QUESTION, IDYES, DialogAnswer::Yes},
        {"a default the buttons lack falls to the first",
         {DialogKind::Question, "Weiter?", "Frage", DialogButtons::YesNo, DialogAnswer::Cancel},
         "Frage", yesNo, IDYES, IDI_QUESTION, IDNO, DialogAnswer::No},
    };
    for (const BoxCase& c : cases) {
        BoxAnswerer answerer(c.shownCaption, c.press);
        EXPECT_EQ(port::ShowDialog(c.dialog), c.expected) << c.what;
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.found) << c.what;
        EXPECT_EQ(seen.text, win32::Wide(c.dialog.text)) << c.what;
        EXPECT_EQ(seen.buttons, c.buttons) << c.what;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.what;
        EXPECT_EQ(seen.focusedButton, c.defaultButton) << c.what;
        EXPECT_EQ(seen.icon, SystemIcon(c.icon)) << c.what;
    }
}

TEST(Win32MessageBox, TheHelpersShowTheirKinds) {
    {
        BoxAnswerer answerer("Tamsel", IDOK);
        port::ShowErrorMessage("Error while doing query");
        EXPECT_EQ(answerer.Seen().icon, ::LoadIconW(nullptr, IDI_ERROR));
    }
    {
        BoxAnswerer answerer("Frage", IDNO);
        EXPECT_EQ(port::AskQuestion("Weiter?", "Frage", DialogButtons::YesNo, DialogAnswer::No), DialogAnswer::No);
        EXPECT_EQ(answerer.Seen().defaultButton, IDNO);
    }
}

// The box belongs to the window the user is working in, so it stays in front of it.
TEST(Win32MessageBox, TheActiveWindowOwnsTheBox) {
    struct Window {
        HWND handle = ::CreateWindowExW(0, L"STATIC", L"Host window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                        200, nullptr, nullptr, nullptr, nullptr);
        ~Window() {
            if (handle != nullptr)
                ::DestroyWindow(handle);
        }
    } host;
    ASSERT_NE(host.handle, nullptr);
    ::SetForegroundWindow(host.handle);
    ::SetActiveWindow(host.handle);
    ASSERT_EQ(::GetActiveWindow(), host.handle);
    BoxAnswerer answerer("Tamsel", IDOK);
    port::ShowMessage("Info gedrückt");
    EXPECT_EQ(answerer.Seen().owner, host.handle);
}

}  // namespace
}  // namespace tamsel::test
