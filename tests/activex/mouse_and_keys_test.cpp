// The toolbar as a person uses it through its window: speed buttons pressed while held and
// clicked on release inside, the radio group, the variant bar, hidden and disabled buttons,
// hints as tooltips, keys, and the form's events in the order a person's actions make them.
#include "tests/activex/test_container.h"

#include <commctrl.h>

namespace tamsel::test {
namespace {

// Points on the form: each component's middle, and the form's bare face.
constexpr POINT kImage1{111, 20};
constexpr POINT kSpeedButton1{100, 8};
constexpr POINT kSpeedButton2{128, 12};  // on the variant bar
constexpr POINT kSpeedButton3{152, 12};  // on the variant bar
constexpr POINT kSpeedButton4{14, 12};
constexpr POINT kSpeedButton6{44, 12};
constexpr POINT kSpeedButton7{75, 12};
constexpr POINT kFormFace{50, 60};

// Clicks at a point in the control window's client coordinates.
void Click(HWND window, POINT p) { ClickAt(window, p.x, p.y); }

// Tells the control that the host's selection moved to the given table and key. An ASSERT failure
// here returns only from this helper, not from the calling test.
void Select(const ComPtr<IUnknown>& control, const char* table, const char* key) {
    auto addin = As<IHostFormAddin>(control, IID_IHostFormAddin);
    const auto t = com::UniqueBstr::FromUtf8(table), k = com::UniqueBstr::FromUtf8(key);
    ASSERT_EQ(addin->SelectionChanged(t.get(), k.get()), S_OK);
}

// Each click on Image1 toggles ToolBar1's visibility, and SpeedButton1's flat flag follows it. The
// window shows what the painter draws for the open bar.
TEST(MouseAndKeys, Image1OpensAndClosesTheVariantBar) {
    HookedCommands commands;
    ActiveControl a(commands);
    Click(a.window, kImage1);
    // The first 28 characters are the name, enabled and visible fields, so only they are compared.
    EXPECT_EQ(StateOf(a.control, "ToolBar1").substr(0, 28), "ToolBar1 enabled=1 visible=1");
    EXPECT_NE(StateOf(a.control, "SpeedButton1").find("flat=1"), std::string::npos);
    EXPECT_EQ(CaptureWindow(a.window), PainterPicture(a.control));
    Click(a.window, kImage1);
    EXPECT_NE(StateOf(a.control, "ToolBar1").find("visible=0"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "SpeedButton1").find("flat=0"), std::string::npos);
}

// SpeedButton2 and SpeedButton3 act as a radio group. Choosing one sets it down, releases the
// other, closes the bar and gives SpeedButton1 the matching glyph, image0 for SpeedButton2 and
// image1 for SpeedButton3.
TEST(MouseAndKeys, VariantButtonsFormARadioGroupAndCloseTheBar) {
    HookedCommands commands;
    ActiveControl a(commands);
    Click(a.window, kImage1);
    Click(a.window, kSpeedButton2);
    EXPECT_NE(StateOf(a.control, "SpeedButton2").find("down=1"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "SpeedButton1").find("flat=0 glyph=image0"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "ToolBar1").find("visible=0"), std::string::npos);

    Click(a.window, kImage1);
    Click(a.window, kSpeedButton3);
    EXPECT_NE(StateOf(a.control, "SpeedButton3").find("down=1"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "SpeedButton2").find("down=0"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "SpeedButton1").find("glyph=image1"), std::string::npos);

    // The chosen variant runs on SpeedButton1 with a sample selected.
    Select(a.control, "SAMPLE", "SAMPLE0000000001");
    Click(a.window, kSpeedButton1);
    // The command gets the selected key and the chosen variant, here 1 for SpeedButton3.
    EXPECT_EQ(commands.runs, std::vector<std::string>{"CreateSampleReport SAMPLE0000000001 1"});
}

// A held button only looks pressed: its down state stays 0. The look follows the pointer on and
// off the button, and a release off the button or after losing the mouse capture does nothing.
TEST(MouseAndKeys, AButtonLooksPressedWhileHeldAndClicksOnlyWhenReleasedInside) {
    HookedCommands commands;
    ActiveControl a(commands);
    Click(a.window, kImage1);
    const auto up = CaptureWindow(a.window);

    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, Point(kSpeedButton3.x, kSpeedButton3.y));
    const auto held = CaptureWindow(a.window);
    EXPECT_NE(held, up);
    // SpeedButton3 covers x 140 to 164 and y 0 to 24, around its middle at 152,12; every pixel
    // outside that box must match the unpressed picture.
    for (int y = 0; y < 81; ++y) {
        for (int x = 0; x < 202; ++x) {
            if (x < 140 || x >= 165 || y >= 25) {  // outside SpeedButton3 nothing changes
                ASSERT_EQ(held[static_cast<std::size_t>(y * 202 + x)], up[static_cast<std::size_t>(y * 202 + x)])
                    << x << "," << y;
            }
        }
    }
    EXPECT_EQ(held, PainterPicture(a.control));
    EXPECT_NE(StateOf(a.control, "SpeedButton3").find("down=0"), std::string::npos);

    // Off the button it looks up again, back on it pressed; released off it, nothing happens.
    SendMessageW(a.window, WM_MOUSEMOVE, MK_LBUTTON, Point(kFormFace.x, kFormFace.y));
    EXPECT_EQ(CaptureWindow(a.window), up);
    SendMessageW(a.window, WM_MOUSEMOVE, MK_LBUTTON, Point(kSpeedButton3.x, kSpeedButton3.y));
    EXPECT_EQ(CaptureWindow(a.window), held);
    SendMessageW(a.window, WM_MOUSEMOVE, MK_LBUTTON, Point(kFormFace.x, kFormFace.y));
    SendMessageW(a.window, WM_LBUTTONUP, 0, Point(kFormFace.x, kFormFace.y));
    EXPECT_NE(StateOf(a.control, "SpeedButton3").find("down=0"), std::string::npos);
    EXPECT_NE(StateOf(a.control, "ToolBar1").find("visible=1"), std::string::npos);
    EXPECT_EQ(CaptureWindow(a.window), up);

    // Losing the mouse to another window cancels the press.
    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, Point(kSpeedButton3.x, kSpeedButton3.y));
    // Capture taken by the container and then released: the control window loses capture between
    // the press and the release.
    SetCapture(a.container.get());
    ReleaseCapture();
    SendMessageW(a.window, WM_LBUTTONUP, 0, Point(kSpeedButton3.x, kSpeedButton3.y));
    EXPECT_NE(StateOf(a.control, "SpeedButton3").find("down=0"), std::string::npos);
    EXPECT_EQ(CaptureWindow(a.window), up);
}

TEST(MouseAndKeys, HiddenAndDisabledButtonsTakeNoClicks) {
    HookedCommands commands;
    ActiveControl a(commands);
    // The full state before the clicks, compared afterwards to prove that none of them changed
    // anything.
    const std::string before = State(a.control);
    // Before any selection the grid and altitude buttons are disabled; the variant bar's
    // buttons are hidden while it is closed; SpeedButton1 has no variant yet.
    for (POINT p : {kSpeedButton4, kSpeedButton6, kSpeedButton2, kSpeedButton3, kSpeedButton1})
        Click(a.window, p);
    EXPECT_EQ(State(a.control), before);
    EXPECT_TRUE(commands.runs.empty());

    Select(a.control, "SAMPLE", "SAMPLE0000000002");
    EXPECT_EQ(CaptureWindow(a.window), PainterPicture(a.control));  // the window shows the selection
    Click(a.window, kSpeedButton4);
    Click(a.window, kSpeedButton6);  // no elevation raster set up: still disabled
    Click(a.window, kSpeedButton7);  // no area shapefile set up: disabled by the selection
    EXPECT_EQ(commands.runs, std::vector<std::string>{"AssignSampleGrid SAMPLE0000000002"});

    // With a survey selected, SpeedButton4 runs the survey grid command. SpeedButton1 still has no
    // variant and runs nothing, so only two commands ran in all.
    Select(a.control, "SURVEY", "SURVEY0000000003");
    Click(a.window, kSpeedButton4);
    Click(a.window, kSpeedButton1);
    EXPECT_EQ(commands.runs.back(), "AssignSurveyGrid SURVEY0000000003");
    EXPECT_EQ(commands.runs.size(), 2u);
}

// While the ambient user mode is false the form is only drawn and clicks change nothing. The
// control reads the ambient again when the container reports its change, and clicks then act.
TEST(MouseAndKeys, ContainerInDesignModeGetsPicturesNotCommands) {
    HookedCommands commands;
    ContainerWindow container;
    TestSite site(container.get());
    site.userMode = false;
    auto control = CreateControl(commands);
    auto object = As<IOleObject>(control, IID_IOleObject);
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    RECT pos{0, 0, 202, 81};
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
    HWND window = nullptr;
    As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window);
    Click(window, kImage1);
    EXPECT_NE(StateOf(control, "ToolBar1").find("visible=0"), std::string::npos);

    // The container switches to run mode and says so.
    site.userMode = true;
    ASSERT_EQ(As<IOleControl>(control, IID_IOleControl)->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE), S_OK);
    Click(window, kImage1);
    EXPECT_NE(StateOf(control, "ToolBar1").find("visible=1"), std::string::npos);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
}

// The tools of the window's tooltip control: text and rectangle.
struct Tool {
    std::wstring text;
    RECT rect;
};
// Search state for FindTooltip: owner is the control's window, and found ends as the last matching
// tooltip, or null.
struct TooltipSearch {
    HWND owner;
    HWND found = nullptr;
};
// Called for each top-level window of the thread; it always returns TRUE, so every window is
// checked and a later match replaces an earlier one.
BOOL CALLBACK FindTooltip(HWND hwnd, LPARAM p) {
    auto* s = reinterpret_cast<TooltipSearch*>(p);
    wchar_t name[64];
    GetClassNameW(hwnd, name, 64);
    // A pop-up made for a child window is owned by that window's top-level window.
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(hwnd, GW_OWNER) == GetAncestor(s->owner, GA_ROOT))
        s->found = hwnd;
    return TRUE;
}
std::vector<Tool> Tooltips(HWND window) {
    TooltipSearch search{window};
    EnumThreadWindows(GetCurrentThreadId(), &FindTooltip, reinterpret_cast<LPARAM>(&search));
    std::vector<Tool> tools;
    if (search.found == nullptr)
        return tools;
    // Tools are read by index from 0 to count - 1, in the order the tooltip control holds them.
    const auto count = static_cast<UINT>(SendMessageW(search.found, TTM_GETTOOLCOUNT, 0, 0));
    for (UINT i = 0; i < count; ++i) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        SendMessageW(search.found, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info));
        // A fresh 80-character buffer for each tool; TTM_GETTEXTW is told its size so longer text
        // cannot overrun it.
        wchar_t text[80] = {};
        info.lpszText = text;
        SendMessageW(search.found, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
        tools.push_back({text, info.rect});
    }
    return tools;
}

// Only four tools exist: Image1 and the three top-row buttons with hints. The hidden variant
// buttons and SpeedButton1 have none, and each rectangle contains its button's middle point, such
// as 14,12 inside 2,0 to 27,25.
TEST(MouseAndKeys, EachShownHintIsATooltipOverItsButton) {
    HookedCommands commands;
    ActiveControl a(commands);
    const auto tools = Tooltips(a.window);
    ASSERT_EQ(tools.size(), 4u);
    const struct {
        const wchar_t* text;
        RECT rect;
    } expected[] = {{L"Einstellungen...", {107, 16, 116, 25}},
                    {L"Raster zuordnen", {2, 0, 27, 25}},
                    {L"H\u00F6he zuordnen", {32, 0, 57, 25}},
                    {L"Gemeinde zuordnen", {63, 0, 88, 25}}};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i].text, expected[i].text);
        EXPECT_TRUE(EqualRect(&tools[i].rect, &expected[i].rect)) << i;
    }
}

TEST(MouseAndKeys, AHintShowsWhileThePointerRestsOnItsButton) {
    HookedCommands commands;
    ActiveControl a(commands);
    TooltipSearch search{a.window};
    EnumThreadWindows(GetCurrentThreadId(), &FindTooltip, reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.found, nullptr);
    const struct {
        POINT at;
        const wchar_t* hint;  // nullptr: none shows
    } cases[] = {{kSpeedButton4, L"Raster zuordnen"},
                 {kImage1, L"Einstellungen..."},
                 {kSpeedButton7, L"Gemeinde zuordnen"},
                 {kSpeedButton1, nullptr},
                 {kFormFace, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        // Any tip still shown from the last case is hidden, so visibility below belongs to this
        // point alone.
        SendMessageW(search.found, TTM_POP, 0, 0);
        POINT screen = c.at;
        ClientToScreen(a.window, &screen);
        // The real cursor is moved to the same point as the message, for a tooltip control that
        // reads the cursor position itself.
        SetCursorPos(screen.x, screen.y);
        SendMessageW(a.window, WM_MOUSEMOVE, 0, Point(c.at.x, c.at.y));
        // The pointer rests: the tooltip's delay passes.
        for (int i = 0; i < 40 && !IsWindowVisible(search.found); ++i) {
            Sleep(50);
            PumpMessages();
        }
        EXPECT_EQ(IsWindowVisible(search.found) != FALSE, c.hint != nullptr);
        if (c.hint == nullptr)
            continue;
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = text;
        ASSERT_TRUE(SendMessageW(search.found, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
        EXPECT_STREQ(text, c.hint);
    }
    PointerAway();
}

// The window asks the dialog manager only for characters, which go to OnKeyPress. Tab goes to the
// site's TranslateAccelerator with code 9, and the control itself translates no accelerator and
// reports none.
TEST(MouseAndKeys, KeysReachOnKeyPressAndTheContainersAccelerators) {
    HookedCommands commands;
    ActiveControl a(commands);
    EXPECT_EQ(SendMessageW(a.window, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS);
    a.sink.keyToLeave = 0;  // the sink swallows the key
    SendMessageW(a.window, WM_CHAR, 'q', 0);
    SendMessageW(a.window, WM_CHAR, 0x00FC, 0);  // ü
    EXPECT_EQ(a.sink.keys, (std::vector<SHORT>{'q', 0x00FC}));
    a.site.Clear();
    SendMessageW(a.window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(a.site.log, std::vector<std::string>{"TranslateAccelerator 9"});
    // The control itself has no accelerators for the frame to route.
    auto active = As<IOleInPlaceActiveObject>(a.control, IID_IOleInPlaceActiveObject);
    MSG msg{a.window, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_EQ(active->TranslateAccelerator(&msg), S_FALSE);
    CONTROLINFO info{sizeof info, nullptr, 0, 0};
    EXPECT_EQ(As<IOleControl>(a.control, IID_IOleControl)->GetControlInfo(&info), S_OK);
    EXPECT_EQ(info.cAccel, 0);
}

// A person's actions on the form give the events in the listed order. Activation comes with the
// first press, the second press of a double click gives OnDblClick instead of a third OnClick,
// Image1's click gives no form event, the leave is reported once, and OnPaint is recorded but kept
// out of the order.
TEST(MouseAndKeys, FormEventsComeInTheOrderOfAPersonsActions) {
    HookedCommands commands;
    ActiveControl a(commands);
    // Messages still pending from activation are handled before the events are cleared, so they
    // cannot land in the list below.
    PumpMessages();
    a.sink.events.clear();
    const LPARAM face = Point(kFormFace.x, kFormFace.y);
    SendMessageW(a.window, WM_MOUSEMOVE, 0, face);
    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, face);  // takes the focus: activated
    SendMessageW(a.window, WM_LBUTTONUP, 0, face);
    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, face);
    SendMessageW(a.window, WM_LBUTTONUP, 0, face);
    SendMessageW(a.window, WM_LBUTTONDBLCLK, MK_LBUTTON, face);
    SendMessageW(a.window, WM_LBUTTONUP, 0, face);
    Click(a.window, kImage1);  // a component's click is not the form's
    SendMessageW(a.window, WM_MOUSELEAVE, 0, 0);
    PumpMessages();  // the system may report the leave once more
    ASSERT_EQ(As<IOleInPlaceObject>(a.control, IID_IOleInPlaceObject)->UIDeactivate(), S_OK);
    EXPECT_EQ(a.sink.WithoutPaint(), (std::vector<std::string>{"OnMouseEnter", "OnActivate", "OnClick", "OnClick",
                                                              "OnDblClick", "OnMouseLeave", "OnDeactivate"}));
    EXPECT_NE(std::find(a.sink.events.begin(), a.sink.events.end(), "OnPaint"), a.sink.events.end());

    // A press that leaves the window before its release is no click.
    a.sink.events.clear();
    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, face);
    // The release lands outside the window, at 500,500, so the press gives no OnClick.
    SendMessageW(a.window, WM_LBUTTONUP, 0, Point(500, 500));
    EXPECT_EQ(std::count(a.sink.events.begin(), a.sink.events.end(), "OnClick"), 0);
}

// Freezes are counted: two freezes need two thaws. Clicks made while frozen are dropped, not
// delivered at the thaw, so only the click after the last thaw gives an OnClick.
TEST(MouseAndKeys, FrozenEventsAreHeldBack) {
    HookedCommands commands;
    ActiveControl a(commands);
    auto control = As<IOleControl>(a.control, IID_IOleControl);
    a.sink.events.clear();
    ASSERT_EQ(control->FreezeEvents(TRUE), S_OK);
    ASSERT_EQ(control->FreezeEvents(TRUE), S_OK);
    Click(a.window, kFormFace);
    ASSERT_EQ(control->FreezeEvents(FALSE), S_OK);
    Click(a.window, kFormFace);
    EXPECT_TRUE(a.sink.WithoutPaint().empty());
    ASSERT_EQ(control->FreezeEvents(FALSE), S_OK);
    Click(a.window, kFormFace);
    EXPECT_EQ(std::count(a.sink.events.begin(), a.sink.events.end(), "OnClick"), 1);
}

// A sink connected while events are frozen gets its OnCreate at the thaw, and only once: a later
// freeze and thaw does not repeat it.
TEST(MouseAndKeys, ASinkConnectedWhileEventsAreFrozenGetsOnCreateWhenTheyThaw) {
    HookedCommands commands;
    EventSink sink;  // outlives the control, which holds it
    auto control = CreateControl(commands);
    auto ole = As<IOleControl>(control, IID_IOleControl);
    ASSERT_EQ(ole->FreezeEvents(TRUE), S_OK);
    ConnectEvents(control, &sink);
    EXPECT_TRUE(sink.events.empty());
    ASSERT_EQ(ole->FreezeEvents(FALSE), S_OK);
    EXPECT_EQ(sink.events, std::vector<std::string>{"OnCreate"});
    ASSERT_EQ(ole->FreezeEvents(TRUE), S_OK);
    ASSERT_EQ(ole->FreezeEvents(FALSE), S_OK);
    EXPECT_EQ(sink.events, std::vector<std::string>{"OnCreate"});  // once only
}

}  // namespace
}  // namespace tamsel::test
