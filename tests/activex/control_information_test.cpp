// Quick activation, ambient properties, and the control's honest answers about itself: no
// property pages, no display strings, messages unfiltered, what it is safe for, its class.
#include "tests/activex/test_container.h"

#include <objsafe.h>

namespace tamsel::test {
namespace {

// The property-change sink a container hands over in quick activation.
class NotifySink final : public IPropertyNotifySink {
public:
    // The object lives on the stack and Release never deletes it; refs only lets the test see
    // every reference handed back.
    ULONG refs = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IPropertyNotifySink)
            return E_NOINTERFACE;
        *object = this;
        ++refs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
};

TEST(ControlInformation, QuickActivationTakesTheContainersSinksInOneCall) {
    HookedCommands commands;
    {
        ContainerWindow container;
        TestSite site(container.get());
        EventSink events;
        NotifySink notify;
        auto control = CreateControl(commands);
        auto quick = As<IQuickActivate>(control, IID_IQuickActivate);

        QACONTAINER qa{};
        // cbSize is set to the full structure size; the companion test shows that smaller sizes
        // are refused.
        qa.cbSize = sizeof qa;
        qa.pClientSite = &site;
        qa.pAdviseSink = &site;
        qa.pPropertyNotifySink = &notify;
        qa.pUnkEventSink = &events;
        qa.dwAmbientFlags = QACONTAINER_USERMODE;
        qa.colorBack = RGB(1, 2, 3);
        QACONTROL reply{};
        reply.cbSize = sizeof reply;
        ASSERT_EQ(quick->QuickActivate(&qa, &reply), S_OK);
        EXPECT_EQ(reply.dwMiscStatus, 205201u);
        EXPECT_EQ(reply.dwViewStatus, static_cast<DWORD>(VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND));
        // Nonzero cookies show the control connected both the event sink and the property notify
        // sink during this single call.
        EXPECT_NE(reply.dwEventCookie, 0u);
        EXPECT_NE(reply.dwPropNotifyCookie, 0u);
        // OnCreate reaching the sink here shows the event connection was live before the control
        // finished creating itself inside QuickActivate.
        EXPECT_EQ(events.events, std::vector<std::string>{"OnCreate"});

        ComPtr<IOleClientSite> held;
        As<IOleObject>(control, IID_IOleObject)->GetClientSite(held.put());
        EXPECT_EQ(held.get(), static_cast<IOleClientSite*>(&site));
        held.reset();

        SIZEL size{1000, 500};
        EXPECT_EQ(quick->SetContentExtent(&size), S_OK);
        SIZEL read{};
        EXPECT_EQ(quick->GetContentExtent(&read), S_OK);
        EXPECT_EQ(read.cx, 1000);

        // The container's background shows where it makes the control larger than the form.
        auto object = As<IOleObject>(control, IID_IOleObject);
        site.SetPos(RECT{0, 0, 250, 100});
        RECT pos{0, 0, 250, 100};
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
        HWND window = nullptr;
        As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window);
        const auto picture = Capture(250, 100, [&](HDC dc) {
            SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        });
        // In a 250-pixel-wide capture, index 95 * 250 + 240 is column 240 of row 95. That point
        // lies outside the 202 by 81 extent the control reports, so it must show the container's
        // colorBack.
        EXPECT_EQ(picture[95 * 250 + 240], 0x00010203u);  // RGB(1, 2, 3) as a DIB pixel

        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        // QuickActivate passed the site as the view's advise sink. Clearing the advise drops that
        // reference; without it, site.refs would not reach zero below.
        As<IViewObject>(control, IID_IViewObject)->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
        object.reset();
        quick.reset();
        control.reset();
        EXPECT_EQ(site.refs, 0u);
        EXPECT_EQ(events.refs, 0u);
        EXPECT_EQ(notify.refs, 0u);
    }
    EXPECT_EQ(control::TQuirlet_V2::LiveObjects(), 0);
}

TEST(ControlInformation, QuickActivationRefusesStructuresTooSmallToHoldItsAnswer) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto quick = As<IQuickActivate>(control, IID_IQuickActivate);
    QACONTAINER qa{};
    // Eight bytes cannot hold the container structure, so the call is refused before anything in
    // qa is read.
    qa.cbSize = 8;
    QACONTROL reply{};
    reply.cbSize = sizeof reply;
    EXPECT_EQ(quick->QuickActivate(&qa, &reply), E_INVALIDARG);
    qa.cbSize = sizeof qa;
    reply.cbSize = 4;
    EXPECT_EQ(quick->QuickActivate(&qa, &reply), E_INVALIDARG);
    // A null container structure is reported as a bad pointer, which is separate from a size that
    // is too small.
    EXPECT_EQ(quick->QuickActivate(nullptr, &reply), E_POINTER);
}

TEST(ControlInformation, AmbientChangesAreReadAgainAndRepainted) {
    HookedCommands commands;
    ActiveControl a(commands);
    // Paints already queued are handled first, so after clearing, the only event left is the
    // repaint caused by the ambient change.
    PumpMessages();
    a.site.Clear();
    a.sink.events.clear();
    a.site.backColor = RGB(9, 8, 7);
    auto control = As<IOleControl>(a.control, IID_IOleControl);
    ASSERT_EQ(control->OnAmbientPropertyChange(DISPID_AMBIENT_BACKCOLOR), S_OK);
    EXPECT_TRUE(a.site.Called("Ambient " + std::to_string(DISPID_AMBIENT_BACKCOLOR)));
    EXPECT_EQ(a.sink.events, std::vector<std::string>{"OnPaint"});
    // A site whose ambients fail leaves the defaults; the control carries on.
    a.site.failing = "Ambient";
    // DISPID_UNKNOWN means any ambient may have changed; even when every ambient read fails, the
    // control still returns S_OK.
    EXPECT_EQ(control->OnAmbientPropertyChange(DISPID_UNKNOWN), S_OK);
    EXPECT_EQ(control->OnAmbientPropertyChange(DISPID_AMBIENT_LOCALEID), S_OK);
    EXPECT_EQ(control->OnMnemonic(nullptr), S_OK);
}

TEST(ControlInformation, NoPropertyPagesAndNoDisplayStrings) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    // Filling the structure with a count and pointer that are not real shows that GetPages
    // overwrites both with an empty result.
    CAUUID pages{5, reinterpret_cast<GUID*>(1)};
    ASSERT_EQ(As<ISpecifyPropertyPages>(control, IID_ISpecifyPropertyPages)->GetPages(&pages), S_OK);
    EXPECT_EQ(pages.cElems, 0u);
    EXPECT_EQ(pages.pElems, nullptr);

    auto browsing = As<IPerPropertyBrowsing>(control, IID_IPerPropertyBrowsing);
    CLSID page = CLSID_Quirlet_V2;
    EXPECT_EQ(browsing->MapPropertyToPage(DISPID_CAPTION, &page), PERPROP_E_NOPAGEAVAILABLE);
    // page was preset to the control's own CLSID, so reading CLSID_NULL proves the call cleared
    // it.
    EXPECT_EQ(page, CLSID_NULL);
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(browsing->GetDisplayString(204, &text), E_NOTIMPL);
    EXPECT_EQ(text, nullptr);
    CALPOLESTR strings{};
    CADWORD cookies{};
    EXPECT_EQ(browsing->GetPredefinedStrings(204, &strings, &cookies), E_NOTIMPL);
    EXPECT_EQ(strings.cElems, 0u);
    VARIANT value;
    EXPECT_EQ(browsing->GetPredefinedValue(204, 0, &value), E_NOTIMPL);

    auto frame = As<ISimpleFrameSite>(control, IID_ISimpleFrameSite);
    // The output values start at nonzero values, so the filter calls must not depend on what they
    // hold on entry.
    LRESULT result = 1;
    DWORD cookie = 1;
    EXPECT_EQ(frame->PreMessageFilter(nullptr, WM_PAINT, 0, 0, &result, &cookie), S_OK);
    EXPECT_EQ(frame->PostMessageFilter(nullptr, WM_PAINT, 0, 0, &result, cookie), S_OK);

    auto info = As<IProvideClassInfo2>(control, IID_IProvideClassInfo2);
    GUID source{};
    EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID_IQuirlet_V2Events);
    // Only the default source dispinterface kind is answered; any other GUIDKIND value is an
    // invalid argument.
    EXPECT_EQ(info->GetGUID(7, &source), E_INVALIDARG);
}

TEST(ControlInformation, SafeForScriptingAndInitialisationOnlyWhereItCanBe) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto safety = As<IObjectSafety>(control, IID_IObjectSafety);
    const struct {
        const IID* iid;
        HRESULT status;
        DWORD supported;
    } cases[] = {
        {&IID_IDispatch, S_OK, INTERFACESAFE_FOR_UNTRUSTED_CALLER},
        {&IID_IQuirlet_V2, S_OK, INTERFACESAFE_FOR_UNTRUSTED_CALLER},
        {&IID_IPersistStreamInit, S_OK, INTERFACESAFE_FOR_UNTRUSTED_DATA},
        {&IID_IPersistStorage, S_OK, INTERFACESAFE_FOR_UNTRUSTED_DATA},
        {&IID_IPersistPropertyBag, S_OK, INTERFACESAFE_FOR_UNTRUSTED_DATA},
        {&IID_IHostFormAddin, S_OK, 0},  // the commands' door: no claim
        {&IID_IOleObject, S_OK, 0},
        {&IID_IOleCache, E_NOINTERFACE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(com::GuidToString(*c.iid));
        // The values are preset to 99 so the checks show both outputs are written even when the
        // call fails: supported gets the case's mask and enabled gets zero.
        DWORD supported = 99, enabled = 99;
        EXPECT_EQ(safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled), c.status);
        EXPECT_EQ(supported, c.supported);
        EXPECT_EQ(enabled, 0u);
        if (c.status != S_OK)
            continue;
        const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        // No interface supports both bits, and the ones with a zero mask support neither, so
        // asking for both fails for every case.
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, both, both), E_FAIL);
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.supported, c.supported), S_OK);
        safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled);
        EXPECT_EQ(enabled, c.supported);
        // Clearing the enabled bits with the same mask must also succeed, so options can be
        // switched off as well as on.
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.supported, 0), S_OK);
    }
}

}  // namespace
}  // namespace tamsel::test
