// Message boxes shown by the system and answered as a user would, by a helper thread.
#include "platform/ports/dialogs.h"
#include "tests/win32/box_answerer.h"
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

// One call to ShowDialog, what the answerer must find in the shown box (buttons in order, default
// button, icon), the button it presses, and the answer ShowDialog must return.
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

// The system's icons by number, the same with or without UNICODE defined.
const LPCWSTR kErrorIcon = MAKEINTRESOURCEW(32513);     // IDI_ERROR
const LPCWSTR kQuestionIcon = MAKEINTRESOURCEW(32514);  // IDI_QUESTION

// With no instance, LoadIconW returns the shared system icon, so its handle can be compared with
// the one the box displays.
HICON SystemIcon(LPCWSTR name) { return name == nullptr ? nullptr : ::LoadIconW(nullptr, name); }

TEST(Win32MessageBox, EachKindShowsItsIconButtonsAndDefault) {
    // The text keeps its "\n\r" pairs and non-ASCII letters, so the check at the comparison of
    // seen.text shows it reaches the box unchanged as wide text.
    const std::string altitude =
        "Es gibt bereits mindestens einen Eintrag zur Höhenlage für die \n\rausgewählte Aufnahme. "
        "Möchten Sie diese überschreiben?";
    const std::string survey = "Diese Routine schreibt bzw. akualisiert für ALLE Aufnahmen\n\rdes aktuell "
                               "ausgewählten Projektes die Rasterreferenzen \n\rim Feld Raster-Ref.";
    const std::vector<int> ok{IDOK};
    const std::vector<int> yesNo{IDYES, IDNO};
    const std::vector<int> yesNoCancel{IDYES, IDNO, IDCANCEL};
    // Most cases press a button other than the default, so the returned answer must come from the
    // press; the last case asks for Cancel on a Yes/No box, and its default is expected on IDYES.
    const BoxCase cases[] = {
        {"plain message", {DialogKind::Message, "Info gedrückt", "", DialogButtons::Ok, DialogAnswer::Ok}, "Tamsel",
         ok, IDOK, nullptr, IDOK, DialogAnswer::Ok},
        {"error box",
         {DialogKind::Error, "Error while connecting", "", DialogButtons::Ok, DialogAnswer::Ok},
         "Tamsel", ok, IDOK, kErrorIcon, IDOK, DialogAnswer::Ok},
        {"overwrite question, yes",
         {DialogKind::Question, altitude, "Frage", DialogButtons::YesNo, DialogAnswer::No},
         "Frage", yesNo, IDNO, kQuestionIcon, IDYES, DialogAnswer::Yes},
        {"overwrite question, no",
         {DialogKind::Question, altitude, "Frage", DialogButtons::YesNo, DialogAnswer::No},
         "Frage", yesNo, IDNO, kQuestionIcon, IDNO, DialogAnswer::No},
        {"survey question, cancel",
         {DialogKind::Question, survey, "Frage", DialogButtons::YesNoCancel, DialogAnswer::Yes},
         "Frage", yesNoCancel, IDYES, kQuestionIcon, IDCANCEL, DialogAnswer::Cancel},
        {"survey question, no",
         {DialogKind::Question, survey, "Frage", DialogButtons::YesNoCancel, DialogAnswer::Yes},
         "Frage", yesNoCancel, IDYES, kQuestionIcon, IDNO, DialogAnswer::No},
        {"cancel as default",
         {DialogKind::Question, "Weiter?", "Frage", DialogButtons::YesNoCancel, DialogAnswer::Cancel},
         "Frage", yesNoCancel, IDCANCEL, kQuestionIcon, IDYES, DialogAnswer::Yes},
        {"a default the buttons lack falls to the first",
         {DialogKind::Question, "Weiter?", "Frage", DialogButtons::YesNo, DialogAnswer::Cancel},
         "Frage", yesNo, IDYES, kQuestionIcon, IDNO, DialogAnswer::No},
    };
    for (const BoxCase& c : cases) {
        // The answerer is created before ShowDialog so it is already watching when the box
        // appears; each case gets its own answerer.
        BoxAnswerer answerer(c.shownCaption, c.press);
        EXPECT_EQ(port::ShowDialog(c.dialog), c.expected) << c.what;
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.found) << c.what;
        EXPECT_EQ(seen.text, win32::Wide(c.dialog.text)) << c.what;
        EXPECT_EQ(seen.buttons, c.buttons) << c.what;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.what;
        // The default button must also hold the focus, so that Enter in the shown box gives the
        // same answer.
        EXPECT_EQ(seen.focusedButton, c.defaultButton) << c.what;
        EXPECT_EQ(seen.icon, SystemIcon(c.icon)) << c.what;
    }
}

TEST(Win32MessageBox, TheHelpersShowTheirKinds) {
    {
        BoxAnswerer answerer("Tamsel", IDOK);
        port::ShowErrorMessage("Error while doing query");
        // ShowErrorMessage must show the error icon, as the error case in the table does.
        EXPECT_EQ(answerer.Seen().icon, SystemIcon(kErrorIcon));
    }
    {
        BoxAnswerer answerer("Frage", IDNO);
        EXPECT_EQ(port::AskQuestion("Weiter?", "Frage", DialogButtons::YesNo, DialogAnswer::No), DialogAnswer::No);
        // AskQuestion passes its default on: the No button is the box's default.
        EXPECT_EQ(answerer.Seen().defaultButton, IDNO);
    }
}

// The box belongs to the window the user is working in, so it stays in front of it.
TEST(Win32MessageBox, TheActiveWindowOwnsTheBox) {
    // The destructor removes the window even when an ASSERT below leaves the test early.
    struct Window {
        // The predefined STATIC class needs no registration, so it can serve as a plain visible
        // top-level window.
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
    // If the host did not become active, the owner check below would test nothing, so the test
    // stops here.
    ASSERT_EQ(::GetActiveWindow(), host.handle);
    BoxAnswerer answerer("Tamsel", IDOK);
    port::ShowMessage("Info gedrückt");
    EXPECT_EQ(answerer.Seen().owner, host.handle);
}

}  // namespace
}  // namespace tamsel::test
