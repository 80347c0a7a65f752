// The control in place, through the call sequence of a container: the site first, InitNew,
// DoVerb with in-place and UI activation, the window the site's window holds, deactivation,
// Close; one identity through every interface, and nothing left behind.
#include "tests/activex/test_container.h"

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;

TEST(Activation, InPlaceActivationMakesTheToolbarWindowAChildOfTheSitesWindow) {
    HookedCommands commands;
    {
        ContainerWindow container;
        TestSite site(container.get());
        EventSink sink;
        auto control = CreateControl(commands);
        auto object = As<IOleObject>(control, IID_IOleObject);

        // The registration asks for the site first.
        DWORD misc = 0;
        ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
        EXPECT_EQ(misc, 205201u);
        EXPECT_TRUE(misc & OLEMISC_SETCLIENTSITEFIRST);
        ASSERT_EQ(object->SetClientSite(&site), S_OK);
        EXPECT_TRUE(site.Called("Ambient " + std::to_string(DISPID_AMBIENT_USERMODE)));
        ASSERT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->InitNew(), S_OK);
        ConnectEvents(control, &sink);

        SIZEL extent{};
        ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
        // The extent is in HIMETRIC, 2540 units per inch at 96 pixels per inch. For example, 202
        // pixels gives MulDiv(202, 2540, 96) = 513080 / 96 ≈ 5344.6, which rounds to 5345; 81
        // pixels gives 2143.
        EXPECT_EQ(extent.cx, MulDiv(202, 2540, 96));
        EXPECT_EQ(extent.cy, MulDiv(81, 2540, 96));

        // Clearing the log first leaves only the calls that DoVerb makes, so the order check below
        // sees just the activation sequence.
        site.Clear();
        // The rectangle is 202 by 81 pixels, the same size as the extent read above, so the
        // window's client area should come out exactly that size.
        RECT pos{10, 20, 212, 101};
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
        EXPECT_EQ(site.log, (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow",
                                                      "GetWindowContext", "ShowObject"}));

        HWND window = nullptr;
        auto inPlace = As<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
        ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(GetParent(window), container.get());
        EXPECT_TRUE(IsWindowVisible(window));
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 202);
        EXPECT_EQ(client.bottom, 81);
        RECT placed{};
        GetWindowRect(window, &placed);
        // GetWindowRect gives screen coordinates. Mapping both corners (two POINTs) into the
        // container's client space lets the checks compare against pos and moved directly.
        MapWindowPoints(nullptr, container.get(), reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, 10);
        EXPECT_EQ(placed.top, 20);

        // UI activation: the site and the frame hear of it, the form is activated.
        site.Clear();
        ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
        EXPECT_EQ(site.log, (std::vector<std::string>{"OnUIActivate", "SetActiveObject"}));
        ComPtr<IOleInPlaceActiveObject> active;
        ASSERT_EQ(control->QueryInterface(IID_IOleInPlaceActiveObject, active.put_void()), S_OK);
        EXPECT_EQ(site.activeObject, active.get());
        // Focus on the control's own window shows that UI activation went as far as the window,
        // not just the site and frame callbacks.
        EXPECT_EQ(GetFocus(), window);

        // The container moves the control and deactivates it.
        RECT moved{30, 40, 232, 121}, clip{0, 0, 400, 300};
        // The new rectangle is the old one moved by (20, 20) with the same size, so only the
        // position checks below can change.
        EXPECT_EQ(inPlace->SetObjectRects(&moved, &clip), S_OK);
        GetWindowRect(window, &placed);
        MapWindowPoints(nullptr, container.get(), reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, 30);
        EXPECT_EQ(placed.top, 40);

        site.Clear();
        EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(site.log, (std::vector<std::string>{"SetActiveObject(null)", "OnUIDeactivate", "OnInPlaceDeactivate"}));
        EXPECT_FALSE(IsWindow(window));
        // With the window destroyed, GetWindow must report failure instead of handing back the
        // stale handle.
        EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
        // Paint events depend on when the system redraws, so they are filtered out; the rest must
        // be exactly create, activate, deactivate in that order.
        EXPECT_EQ(sink.WithoutPaint(), (std::vector<std::string>{"OnCreate", "OnActivate", "OnDeactivate"}));

        // Deactivating again asks nothing of the site.
        site.Clear();
        EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(inPlace->UIDeactivate(), S_OK);
        EXPECT_TRUE(site.log.empty());

        // Close comes before the site is dropped, and every interface pointer is released before
        // the reference counts are read. Any pointer still held would keep a site or sink
        // reference alive.
        EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
        EXPECT_EQ(object->SetClientSite(nullptr), S_OK);
        inPlace.reset();
        active.reset();
        object.reset();
        control.reset();
        EXPECT_EQ(site.refs, 0u);
        EXPECT_EQ(sink.refs, 0u);
        EXPECT_EQ(container.Children(), 0);
    }
    // This runs after the inner scope ends, so the container window and the sinks are gone too; no
    // control object or module reference may survive them.
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
    EXPECT_EQ(com::ModuleObject::Live(), 0);
}

TEST(Activation, PrimaryVerbActivatesTheUserInterfaceAndHideHidesTheWindow) {
    HookedCommands commands;
    // ActiveControl is driven with the primary verb, so the checks below confirm that this verb
    // includes UI activation.
    ActiveControl a(commands, OLEIVERB_PRIMARY);
    EXPECT_TRUE(a.site.Called("OnUIActivate"));
    EXPECT_TRUE(IsWindowVisible(a.window));
    RECT pos{10, 20, 212, 101};
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_HIDE, nullptr, &a.site, 0, a.container.get(), &pos), S_OK);
    EXPECT_FALSE(IsWindowVisible(a.window));
    EXPECT_TRUE(a.site.Called("OnUIDeactivate"));
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_SHOW, nullptr, &a.site, 0, a.container.get(), &pos), S_OK);
    EXPECT_TRUE(IsWindowVisible(a.window));
    // No window of its own, no property pages; an unknown positive verb is the primary one.
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_OPEN, nullptr, &a.site, 0, a.container.get(), &pos), E_NOTIMPL);
    EXPECT_EQ(a.object->DoVerb(OLEIVERB_PROPERTIES, nullptr, &a.site, 0, a.container.get(), &pos), E_NOTIMPL);
    // A negative verb the control does not know is refused outright, unlike the positive one
    // below.
    EXPECT_EQ(a.object->DoVerb(-100, nullptr, &a.site, 0, a.container.get(), &pos), E_NOTIMPL);
    // OLEOBJ_S_INVALIDVERB is a success code: the control ran its primary verb and reports that 7
    // is not one of its own.
    EXPECT_EQ(a.object->DoVerb(7, nullptr, &a.site, 0, a.container.get(), &pos), OLEOBJ_S_INVALIDVERB);
}

TEST(Activation, AnAdvisedContainerHearsTheControlClose) {
    HookedCommands commands;
    ContainerWindow container;
    // watcher is given no window because it is used only as an IAdviseSink that records OnClose.
    TestSite site(container.get()), watcher(nullptr);
    {
        auto control = CreateControl(commands);
        auto object = As<IOleObject>(control, IID_IOleObject);
        ASSERT_EQ(object->SetClientSite(&site), S_OK);
        DWORD connection = 0;
        ASSERT_EQ(object->Advise(static_cast<IAdviseSink*>(&watcher), &connection), S_OK);
        ComPtr<IEnumSTATDATA> advised;
        ASSERT_EQ(object->EnumAdvise(advised.put()), S_OK);
        STATDATA data{};
        ULONG fetched = 0;
        ASSERT_EQ(advised->Next(1, &data, &fetched), S_OK);
        EXPECT_EQ(data.dwConnection, connection);
        // Next hands out an AddRef'd sink in STATDATA, and the caller must release it. Skipping
        // this would leave watcher.refs above zero at the end.
        data.pAdvSink->Release();
        advised.reset();
        ASSERT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
        EXPECT_TRUE(watcher.Called("OnClose"));
        EXPECT_EQ(object->Unadvise(connection), S_OK);
        // The connection was removed by the first call, so repeating it must fail rather than
        // succeed twice.
        EXPECT_EQ(object->Unadvise(connection), OLE_E_NOCONNECTION);
        EXPECT_EQ(object->Advise(nullptr, &connection), E_INVALIDARG);
        object->SetClientSite(nullptr);
    }
    EXPECT_EQ(watcher.refs, 0u);
    EXPECT_EQ(site.refs, 0u);
}

TEST(Activation, OneIdentityCountsEveryInterface) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    const IID interfaces[] = {IID_IOleObject,         IID_IOleInPlaceObject,  IID_IOleInPlaceActiveObject,
                              IID_IOleControl,        IID_IViewObject,        IID_IViewObject2,
                              IID_IPersistStreamInit, IID_IPersistStorage,    IID_IPersistPropertyBag,
                              IID_IQuickActivate,     IID_ISpecifyPropertyPages, IID_IPerPropertyBrowsing,
                              IID_ISimpleFrameSite,   IID_IObjectSafety,      IID_IDataObject,
                              IID_IConnectionPointContainer, IID_IProvideClassInfo, IID_IProvideClassInfo2,
                              IID_ISupportErrorInfo,  IID_IDispatch,          IID_IQuirlet_V2,
                              IID_IHostAddin,         IID_IHostFormAddin,     IID_IOleWindow,
                              IID_IPersist,           IID_IPersistStream};
    // Every interface in the list must pass three checks: it leads back to the same IUnknown, it
    // shares one reference count, and it answers its own IID again.
    for (const IID& iid : interfaces) {
        SCOPED_TRACE(com::GuidToString(iid));
        ComPtr<IUnknown> part;
        ASSERT_EQ(control->QueryInterface(iid, part.put_void()), S_OK);
        ComPtr<IUnknown> identity;
        ASSERT_EQ(part->QueryInterface(IID_IUnknown, identity.put_void()), S_OK);
        EXPECT_EQ(identity.get(), control.get());
        // A reference taken through the part is one of the object's.
        const ULONG before = control->AddRef() - 1;
        control->Release();
        // A separate count per interface would start elsewhere. Matching before + 1 and then
        // before through the control proves one counter serves both.
        EXPECT_EQ(part->AddRef(), before + 1);
        EXPECT_EQ(control->Release(), before);
        // And back: every interface the part answers is the object's.
        ComPtr<IUnknown> again;
        ASSERT_EQ(part->QueryInterface(iid, again.put_void()), S_OK);
    }
    ComPtr<IUnknown> none;
    // IOleCache is outside the control's set, so refusal here shows QueryInterface does not answer
    // every IID.
    EXPECT_EQ(control->QueryInterface(IID_IOleCache, none.put_void()), E_NOINTERFACE);
    control.reset();
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
}

}  // namespace
}  // namespace tamsel::test
