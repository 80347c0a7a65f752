// The wait cursor while a command holds the user's window: from the click until the command
// ends, the arrow while a message box waits for the user, and the cursor of before on every
// way out (the command's end, its error, its exception). The cursor is read as the system
// shows it, from another thread attached to the control's thread's input.
#include "platform/ports/console.h"
#include "platform/ports/dialogs.h"
#include "tests/activex/test_container.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tamsel::test {
namespace {

constexpr POINT kSpeedButton4{14, 12};

HCURSOR WaitCursor() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)); }   // IDC_WAIT
HCURSOR ArrowCursor() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); }  // IDC_ARROW

// The cursor the thread shows now, read on a thread of its own that shares its input state.
HCURSOR CursorOf(DWORD thread) {
    HCURSOR seen = nullptr;
    std::thread probe([&] {
        AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
        seen = GetCursor();
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    });
    probe.join();
    return seen;
}

// The person in front of the screen: presses OK on each box of this process, noting the cursor
// the box's thread shows while the box waits.
class BoxWatcher {
public:
    explicit BoxWatcher(DWORD thread) : thread_(thread), watcher_([this] { Watch(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        watcher_.join();
    }
    std::vector<HCURSOR> CursorsSeen() {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Watch() {
        AttachThreadInput(GetCurrentThreadId(), thread_, TRUE);
        while (!stop_) {
            HWND box = nullptr;
            EnumThreadWindows(thread_, &FindBox, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr) {
                {
                    const std::lock_guard lock(mutex_);
                    seen_.push_back(GetCursor());
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                while (!stop_ && IsWindow(box))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        AttachThreadInput(GetCurrentThreadId(), thread_, FALSE);
    }
    static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (IsWindowVisible(window) && wcscmp(name, L"#32770") == 0) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    const DWORD thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<HCURSOR> seen_;
    std::thread watcher_;
};

// A control in place with a sample selected, the arrow showing before the click.
struct SelectedControl {
    explicit SelectedControl(control::Commands& commands) : a(commands) {
        auto addin = As<IHostFormAddin>(a.control, IID_IHostFormAddin);
        const auto t = com::UniqueBstr::FromUtf8("SAMPLE"), k = com::UniqueBstr::FromUtf8("SAMPLE0000000001");
        EXPECT_EQ(addin->SelectionChanged(t.get(), k.get()), S_OK);
        SetCursor(ArrowCursor());
    }
    void ClickGrid() { ClickAt(a.window, kSpeedButton4.x, kSpeedButton4.y); }
    ActiveControl a;
};

TEST(WaitCursor, ShowsFromTheClickUntilTheCommandEndsAndTheArrowOverItsMessageBox) {
    HookedCommands commands;
    SelectedControl placed(commands);
    const DWORD thread = GetCurrentThreadId();
    BoxWatcher person(thread);
    HCURSOR atStart = nullptr, afterBox = nullptr;
    commands.whileRunning = [&] {
        atStart = CursorOf(thread);
        port::ShowMessage("Die Höhe wird gelesen");
        afterBox = CursorOf(thread);
    };
    placed.ClickGrid();
    ASSERT_EQ(commands.runs.size(), 1u);
    EXPECT_EQ(atStart, WaitCursor());
    EXPECT_EQ(person.CursorsSeen(), std::vector<HCURSOR>{ArrowCursor()});
    EXPECT_EQ(afterBox, WaitCursor()) << "the wait cursor did not come back after the box";
    EXPECT_EQ(CursorOf(thread), ArrowCursor());
    EXPECT_EQ(GetCursor(), ArrowCursor());
}

TEST(WaitCursor, ShowsWhileTheCommandWaitsOnASlowTool) {
    // A command that runs a console tool through the system's command interpreter, as the
    // altitude and area commands run GDAL's tools; this one takes over a second. It says when
    // it runs, so that the observer counts only what it saw while the tool ran.
    class SlowToolCommands final : public control::Commands {
    public:
        void CreateSampleReport(const std::string&, int) override {}
        void AssignSurveyGrid(const std::string&) override {}
        void AssignAltitude(const std::string&) override {}
        void AssignAdminAreas(const std::string&) override {}
        void AssignSampleGrid(const std::string&) override {
            wchar_t path[MAX_PATH];
            GetModuleFileNameW(nullptr, path, MAX_PATH);
            std::wstring folder(path);
            folder.resize(folder.find_last_of(L'\\'));
            running = true;
            output = port::RunConsoleCommand("slow_tool.exe 1200", std::string(folder.begin(), folder.end()));
            running = false;
        }
        std::string output;
        std::atomic<bool> running{false};
    };
    SlowToolCommands commands;
    SelectedControl placed(commands);
    const DWORD thread = GetCurrentThreadId();

    std::atomic<bool> done{false};
    std::vector<HCURSOR> seen;  // while the tool ran
    std::thread observer([&] {
        AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
        while (!done) {
            const bool before = commands.running;
            const HCURSOR cursor = GetCursor();
            if (before && commands.running)
                seen.push_back(cursor);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    });
    const auto started = std::chrono::steady_clock::now();
    placed.ClickGrid();
    const auto took = std::chrono::steady_clock::now() - started;
    done = true;
    observer.join();

    EXPECT_EQ(commands.output, "waited 1200 ms\r\n");
    ASSERT_GE(took, std::chrono::milliseconds(1200));
    ASSERT_FALSE(seen.empty());
    for (HCURSOR cursor : seen)
        EXPECT_EQ(cursor, WaitCursor());
    EXPECT_EQ(CursorOf(thread), ArrowCursor());
}

TEST(WaitCursor, AnErrorOrAnExceptionOfTheCommandBringsTheCursorOfBeforeBack) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::size_t boxes;  // an error the toolkit shows in its error box
    };
    const Case cases[] = {
        {"an error", [] { throw std::runtime_error("Die Datenbank antwortet nicht"); }, 1},
        {"an exception that is no error", [] { throw 42; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookedCommands commands;
        SelectedControl placed(commands);
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher person(thread);
        HCURSOR during = nullptr;
        commands.whileRunning = [&] {
            during = CursorOf(thread);
            c.fail();
        };
        placed.ClickGrid();
        EXPECT_EQ(during, WaitCursor());
        EXPECT_EQ(person.CursorsSeen(), std::vector<HCURSOR>(c.boxes, ArrowCursor()));
        EXPECT_EQ(CursorOf(thread), ArrowCursor());
        EXPECT_EQ(GetCursor(), ArrowCursor());

        // The control stays usable: the next click runs the command again.
        commands.whileRunning = nullptr;
        placed.ClickGrid();
        EXPECT_EQ(commands.runs.size(), 2u);
    }
}

TEST(WaitCursor, TheWindowShowsTheWaitCursorWhenAskedDuringACommand) {
    HookedCommands commands;
    SelectedControl placed(commands);
    LRESULT answered = FALSE;
    HCURSOR shown = nullptr;
    commands.whileRunning = [&] {
        // A message loop that runs during the command (a COM call's) lets the window be asked.
        answered = SendMessageW(placed.a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(placed.a.window),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        shown = GetCursor();
    };
    placed.ClickGrid();
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown, WaitCursor());
    // Outside a command the window's own arrow.
    SendMessageW(placed.a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(placed.a.window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), ArrowCursor());
}

}  // namespace
}  // namespace tamsel::test
