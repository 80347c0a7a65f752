// Containers that call out of order, sites that fail their calls, rectangles of no size, and
// a container closing or letting go of the control while one of its commands runs: each gets
// a correct status, the control stays usable, and nothing is left alive.
#include "tests/activex/test_container.h"

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;

// A place 202 by 81 pixels at offset 10,20 in the container, the size the captures in these tests
// use; every verb below asks for this same rectangle.
constexpr RECT kPos{10, 20, 212, 101};

// Returns null when the control has no window: GetWindow's status is ignored, and the control
// clears the out-parameter on failure, as the first test checks.
HWND WindowOf(const ComPtr<IUnknown>& control) {
    HWND window = nullptr;
    As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window);
    return window;
}

// With no client site set and no active site passed, activating verbs are refused with
// E_UNEXPECTED and make no child window. Calls that only undo or query activation succeed as
// no-ops, and a later verb that passes a site activates normally.
TEST(MisbehavingContainer, VerbsBeforeAnySiteAreRefusedAndTheControlStaysUsable) {
    HookedCommands commands;
    {
        ContainerWindow container;
        TestSite site(container.get());
        auto control = CreateControl(commands);
        auto object = As<IOleObject>(control, IID_IOleObject);
        EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container.get(), &kPos), E_UNEXPECTED);
        EXPECT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, container.get(), &kPos), E_UNEXPECTED);
        EXPECT_EQ(container.Children(), 0);
        // Nothing active: these have nothing to do.
        auto inPlace = As<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
        // Preset to a non-null value, so the check below proves that a failing GetWindow writes
        // null rather than leaving the caller's value in place.
        HWND window = reinterpret_cast<HWND>(1);
        EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(inPlace->UIDeactivate(), S_OK);
        EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(inPlace->SetObjectRects(&kPos, &kPos), S_OK);
        EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
        EXPECT_EQ(object->SetClientSite(nullptr), S_OK);
        ComPtr<IOleClientSite> none;
        // With no site held, GetClientSite still answers S_OK and hands back null.
        EXPECT_EQ(object->GetClientSite(none.put()), S_OK);
        EXPECT_FALSE(none);
        // The cookie was never handed out by Advise, so there is no connection to drop.
        EXPECT_EQ(object->Unadvise(5), OLE_E_NOCONNECTION);

        // A verb's active site serves when the container gave none before.
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &kPos), S_OK);
        EXPECT_EQ(container.Children(), 1);
        EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
        // A second Close on a control that is already closed is harmless and still answers S_OK.
        EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
        EXPECT_EQ(container.Children(), 0);
        // Every test-side reference goes first, so the zero count below shows the control released
        // each reference it took on the verb's site.
        inPlace.reset();
        object.reset();
        control.reset();
        EXPECT_EQ(site.refs, 0u);
    }
    // LiveObjects counts control instances; the scope above has released them all, so none may
    // remain.
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
}

// Setting a different client site while UI-active first deactivates fully against the old site, in
// the logged order, and releases that site. A later in-place activation then parents the window in
// the new container.
TEST(MisbehavingContainer, ASecondSiteTakesTheControlFromTheFirst) {
    HookedCommands commands;
    {
        ContainerWindow first, second;
        TestSite one(first.get()), two(second.get());
        auto control = CreateControl(commands);
        auto object = As<IOleObject>(control, IID_IOleObject);
        ASSERT_EQ(object->SetClientSite(&one), S_OK);
        ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &one, 0, first.get(), &kPos), S_OK);
        ASSERT_EQ(object->SetClientSite(&one), S_OK);  // the same site again changes nothing
        EXPECT_EQ(first.Children(), 1);

        one.Clear();
        ASSERT_EQ(object->SetClientSite(&two), S_OK);
        // The order matters: the frame's active object is cleared before UI deactivation, and UI
        // deactivation comes before in-place deactivation.
        EXPECT_EQ(one.log, (std::vector<std::string>{"SetActiveObject(null)", "OnUIDeactivate", "OnInPlaceDeactivate"}));
        EXPECT_EQ(first.Children(), 0);
        EXPECT_EQ(one.refs, 0u);
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &two, 0, second.get(), &kPos), S_OK);
        EXPECT_EQ(GetParent(WindowOf(control)), second.get());
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object.reset();
        control.reset();
        EXPECT_EQ(two.refs, 0u);
    }
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
}

TEST(MisbehavingContainer, ASiteFailingAStepOfActivationLeavesNoWindowAndCanTryAgain) {
    // The site can fail before OnInPlaceActivate, which gives E_FAIL whatever it answered. It can
    // fail OnInPlaceActivate itself, whose error DoVerb returns. Or it can fail after
    // OnInPlaceActivate succeeded, and only then is it told OnInPlaceDeactivate. No case leaves a
    // child window.
    const struct {
        const char* failing;
        HRESULT status;     // what the site answers
        HRESULT expected;   // what DoVerb answers
        bool toldDeactivated;  // the site hears OnInPlaceDeactivate after it heard OnInPlaceActivate
    } cases[] = {
        {"CanInPlaceActivate", S_FALSE, E_FAIL, false},
        {"CanInPlaceActivate", E_OUTOFMEMORY, E_FAIL, false},
        {"OnInPlaceActivate", E_ACCESSDENIED, E_ACCESSDENIED, false},
        {"GetWindow", E_FAIL, E_FAIL, true},
        {"GetWindowContext", E_NOTIMPL, E_NOTIMPL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        // A fresh command hook and scope for each case, so LiveObjects is checked after every
        // single failure, not only at the end.
        HookedCommands commands;
        {
            ContainerWindow container;
            TestSite site(container.get());
            site.failing = c.failing;
            site.failStatus = c.status;
            auto control = CreateControl(commands);
            auto object = As<IOleObject>(control, IID_IOleObject);
            ASSERT_EQ(object->SetClientSite(&site), S_OK);
            EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &kPos), c.expected);
            EXPECT_EQ(container.Children(), 0);
            EXPECT_EQ(site.Called("OnInPlaceDeactivate"), c.toldDeactivated);

            // The same control, with its site now answering normally, must activate: a failed
            // attempt leaves no state that blocks a retry.
            site.failing.clear();
            ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &kPos), S_OK);
            EXPECT_EQ(container.Children(), 1);
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
            object.reset();
            control.reset();
            EXPECT_EQ(site.refs, 0u);
        }
        EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
    }
}

// A refused UI activation leaves the control in place: its window stays and the frame never gets
// an active object. Failing deactivation calls at the site still let the window go.
TEST(MisbehavingContainer, FailedUiActivationKeepsTheControlInPlace) {
    HookedCommands commands;
    ActiveControl a(commands);
    a.site.failing = "OnUIActivate";
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &a.site, 0, a.container.get(), &kPos), E_FAIL);
    EXPECT_TRUE(IsWindow(a.window));
    EXPECT_FALSE(a.site.Called("SetActiveObject"));
    // Deactivation calls that fail at the site do not stop the control going.
    a.site.failing = "OnInPlaceDeactivate";
    EXPECT_EQ(As<IOleInPlaceObject>(a.control, IID_IOleInPlaceObject)->InPlaceDeactivate(), S_OK);
    EXPECT_FALSE(IsWindow(a.window));
    a.site.failing.clear();
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &a.site, 0, a.container.get(), &kPos), S_OK);
    // Exactly these two non-paint events are recorded, so the failed UI activation raised no
    // OnActivate and the deactivation and reactivation added nothing else.
    EXPECT_EQ(a.sink.WithoutPaint(), (std::vector<std::string>{"OnCreate", "OnActivate"}));
}

TEST(MisbehavingContainer, RectanglesOfNoSizeAndClippedRectangles) {
    HookedCommands commands;
    ActiveControl a(commands);
    auto inPlace = As<IOleInPlaceObject>(a.control, IID_IOleInPlaceObject);
    const RECT none{5, 5, 5, 5}, inverted{50, 50, 10, 10}, one{0, 0, 1, 1};
    // A zero-size rectangle, an inverted one and a single pixel. Each is accepted, and the window
    // is painted at that size.
    for (const RECT& r : {none, inverted, one}) {
        ASSERT_EQ(inPlace->SetObjectRects(&r, &r), S_OK);
        RECT client{};
        GetClientRect(a.window, &client);
        // A negative width clamps to zero. The inverted case gives 10 - 50 = -40, so the client
        // width is 0, and the one-pixel case gives 1.
        EXPECT_EQ(client.right, std::max(0L, r.right - r.left));
        InvalidateRect(a.window, nullptr, FALSE);
        UpdateWindow(a.window);
    }
    // A null position is refused, unlike a position of no size.
    EXPECT_EQ(inPlace->SetObjectRects(nullptr, &none), E_INVALIDARG);

    // Clipped by the container: only the part inside the clip shows.
    const RECT pos{0, 0, 202, 81}, clip{0, 0, 100, 40};
    // The clip covers only the top-left 100 by 40 of the 202 by 81 position. The control sets it
    // as the window's region rather than shrinking the window.
    ASSERT_EQ(inPlace->SetObjectRects(&pos, &clip), S_OK);
    RECT box{};
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    // SIMPLEREGION means the region is a single rectangle, the clip.
    EXPECT_EQ(GetWindowRgn(a.window, region), SIMPLEREGION);
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 40);
    // The picture itself is still the whole form.
    EXPECT_EQ(CaptureWindow(a.window), PainterPicture(a.control));

    // Negative extents are refused and zero is accepted. Only the content aspect is supported.
    SIZEL negative{-1, 10}, zero{0, 0};
    EXPECT_EQ(a.object->SetExtent(DVASPECT_CONTENT, &negative), E_INVALIDARG);
    EXPECT_EQ(a.object->SetExtent(DVASPECT_CONTENT, &zero), S_OK);
    EXPECT_EQ(a.object->SetExtent(DVASPECT_ICON, &zero), DV_E_DVASPECT);
    // Preset to 1,1 so the zero read back proves GetExtent stored the zero extent set above.
    SIZEL read{1, 1};
    EXPECT_EQ(a.object->GetExtent(DVASPECT_CONTENT, &read), S_OK);
    EXPECT_EQ(read.cx, 0);
    EXPECT_EQ(a.object->GetExtent(DVASPECT_CONTENT, nullptr), E_POINTER);
}

// Close from inside a running command hides the window at once but destroys it only after the
// click's handling returns. The site still hears OnInPlaceDeactivate, and the control can be
// activated again with a new window.
TEST(MisbehavingContainer, ClosedWhileACommandRunsTheWindowGoesAfterTheClick) {
    HookedCommands commands;
    ActiveControl a(commands);
    auto addin = As<IHostFormAddin>(a.control, IID_IHostFormAddin);
    const auto table = com::UniqueBstr::FromUtf8("SAMPLE"), key = com::UniqueBstr::FromUtf8("SAMPLE0000000009");
    ASSERT_EQ(addin->SelectionChanged(table.get(), key.get()), S_OK);
    bool windowDuringCommand = false;
    // whileRunning is called while the command hooked by HookedCommands runs, which here is inside
    // the click's message handling.
    commands.whileRunning = [&] {
        EXPECT_EQ(a.object->Close(OLECLOSE_NOSAVE), S_OK);
        windowDuringCommand = IsWindow(a.window) && !IsWindowVisible(a.window);
    };
    ClickAt(a.window, 14, 12);  // SpeedButton4: the grid command
    EXPECT_EQ(commands.runs, std::vector<std::string>{"AssignSampleGrid SAMPLE0000000009"});
    EXPECT_TRUE(windowDuringCommand);  // hidden at once, destroyed when the click is done
    EXPECT_FALSE(IsWindow(a.window));
    EXPECT_TRUE(a.site.Called("OnInPlaceDeactivate"));

    // Usable again: activated anew, it shows a new window.
    commands.whileRunning = nullptr;
    // The same site and object, activated anew after the close inside the command.
    ASSERT_EQ(a.object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &a.site, 0, a.container.get(), &kPos), S_OK);
    const HWND again = WindowOf(a.control);
    ASSERT_TRUE(IsWindow(again));
    ClickAt(again, 14, 12);
    // The second click on the new window ran the command too, so the closed control is fully
    // usable again.
    EXPECT_EQ(commands.runs.size(), 2u);
}

// When the container drops its last reference during a command, the control keeps itself alive
// until the click's handling is done. Then it destroys its window, raises OnDestroy last, releases
// the site and ends.
TEST(MisbehavingContainer, LetGoWhileACommandRunsTheControlLivesUntilTheClickIsDone) {
    HookedCommands commands;
    {
        ActiveControl a(commands);
        auto addin = As<IHostFormAddin>(a.control, IID_IHostFormAddin);
        const auto table = com::UniqueBstr::FromUtf8("SAMPLE"), key = com::UniqueBstr::FromUtf8("K");
        ASSERT_EQ(addin->SelectionChanged(table.get(), key.get()), S_OK);
        // The test's own reference to the control goes, so a.Close below really drops the last
        // outside reference.
        addin.reset();
        long liveDuringCommand = -1;
        commands.whileRunning = [&] {
            a.Close();  // the container's last reference goes
            liveDuringCommand = TQuirlet_V2::LiveObjects();
        };
        const HWND window = a.window;
        ClickAt(window, 14, 12);
        // One instance still alive inside the command: the control's own hold keeps it until the
        // handler unwinds.
        EXPECT_EQ(liveDuringCommand, 1);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
        EXPECT_EQ(a.sink.events.back(), "OnDestroy");
        EXPECT_EQ(a.site.refs, 0u);
    }
    // Beyond the control count, the module's count of live objects of every kind is back to zero.
    EXPECT_EQ(com::ModuleObject::Live(), 0);
}

// An event handler that deactivates the control from within OnActivate, which is raised inside
// mouse handling, still ends with the window destroyed. A later UI activation makes a new window.
TEST(MisbehavingContainer, ASinkDeactivatingTheControlFromItsActivateEvent) {
    HookedCommands commands;
    ActiveControl a(commands);
    a.sink.onEvent = [&](DISPID dispid) {
        if (dispid == control::kOnActivate)
            As<IOleInPlaceObject>(a.control, IID_IOleInPlaceObject)->InPlaceDeactivate();
    };
    SendMessageW(a.window, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, 60));  // focus: UI activation
    SendMessageW(a.window, WM_LBUTTONUP, 0, Point(50, 60));
    EXPECT_FALSE(IsWindow(a.window));
    a.sink.onEvent = nullptr;
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &a.site, 0, a.container.get(), &kPos), S_OK);
    EXPECT_TRUE(IsWindow(WindowOf(a.control)));
}

}  // namespace
}  // namespace tamsel::test
