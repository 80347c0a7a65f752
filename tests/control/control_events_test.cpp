// The control's events: connection points, the single IQuirlet_V2Events sink, OnCreate on the
// first connection, OnDestroy once, OnKeyPress by reference, and sinks that fail.
#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_ptr.h"
#include "tests/control/recording_commands.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

using control::FormEvent;
using control::TQuirlet_V2;

// An event sink that records the DISPIDs it receives; it can refuse the events interface
// with a status of its own, fail every call, or change the key it is given.
class RecordingSink final : public IDispatch {
public:
    // Status that QueryInterface returns for the events interface. A failure code here makes the
    // sink refuse only that interface while still answering IUnknown and IDispatch.
    HRESULT queryStatus = S_OK;
    // Returned from every Invoke, so a test can make each event fail.
    HRESULT callStatus = S_OK;
    // Written through OnKeyPress's by-reference argument, standing for the key the container
    // leaves for the form.
    SHORT keyToLeave = 0;
    std::vector<DISPID> received;
    // Outstanding references. Tests check that it returns to 0, meaning the control released every
    // reference it took.
    ULONG refs = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        // Checked before the general match so that a failing status overrides S_OK for the events
        // interface alone.
        if (riid == DIID_IQuirlet_V2Events && FAILED(queryStatus))
            return queryStatus;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IQuirlet_V2Events) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        // Every event must arrive as a method call with positional arguments only; OnKeyPress also
        // carries exactly one VT_I2 by-reference argument.
        EXPECT_EQ(flags, DISPATCH_METHOD);
        EXPECT_EQ(params->cNamedArgs, 0u);
        received.push_back(member);
        if (member == control::kOnKeyPress) {
            EXPECT_EQ(params->cArgs, 1u);
            EXPECT_EQ(params->rgvarg[0].vt, VT_I2 | VT_BYREF);
            *params->rgvarg[0].piVal = keyToLeave;
        }
        // The status is returned after recording, so a failing call still appears in received.
        return callStatus;
    }
};

// A property-notify sink with fixed reference counts, so it can live on the stack; its callbacks
// do nothing.
class PropertySink final : public IPropertyNotifySink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = riid == IID_IUnknown || riid == IID_IPropertyNotifySink ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
};

class ControlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Attach takes over the reference that Create returns. Both connection points are looked
        // up once here, so each test starts with the control still unconnected.
        control_ = com::ComPtr<IQuirlet_V2>::Attach(static_cast<IQuirlet_V2*>(TQuirlet_V2::Create(commands_)));
        com::ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(control_.As(IID_IConnectionPointContainer, container), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_IQuirlet_V2Events, events_.put()), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, notify_.put()), S_OK);
    }
    // Exposes the implementation class so tests can raise form events directly.
    TQuirlet_V2& Control() { return *static_cast<TQuirlet_V2*>(control_.get()); }

    ScopedHome home;
    // Declared before control_, so the control is destroyed before the commands it was created
    // with.
    RecordingCommands commands_;
    com::ComPtr<IQuirlet_V2> control_;
    com::ComPtr<IConnectionPoint> events_;
    com::ComPtr<IConnectionPoint> notify_;
};

TEST_F(ControlEvents, OnCreateOnlyOnTheFirstConnection) {
    RecordingSink sink;
    DWORD cookie = 0;
    // The first connection creates the form, so OnCreate arrives during Advise itself.
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.received, std::vector<DISPID>{control::kOnCreate});
    ASSERT_EQ(events_->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 0u);
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.received, std::vector<DISPID>{control::kOnCreate});
    // An unknown cookie is rejected and leaves the real connection in place, as the next Unadvise
    // succeeding shows.
    EXPECT_EQ(events_->Unadvise(cookie + 100), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(events_->Unadvise(cookie), S_OK);
}

TEST_F(ControlEvents, OneSinkAtATime) {
    RecordingSink first, second;
    DWORD cookie = 0, other = 0;
    ASSERT_EQ(events_->Advise(&first, &cookie), S_OK);
    // The events point takes a single sink. A second Advise fails, leaves the cookie at 0 and
    // keeps no reference to the refused sink.
    EXPECT_EQ(events_->Advise(&second, &other), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(second.refs, 0u);
    Control().RaiseFormEvent(FormEvent::Click);
    EXPECT_EQ(first.received, (std::vector<DISPID>{control::kOnCreate, control::kOnClick}));
    EXPECT_TRUE(second.received.empty());
    ASSERT_EQ(events_->Unadvise(cookie), S_OK);
    ASSERT_EQ(events_->Advise(&second, &other), S_OK);
    EXPECT_TRUE(second.received.empty());  // the form was created already
    events_->Unadvise(other);
}

TEST_F(ControlEvents, SinkWithoutTheEventsInterfaceIsRefusedWithTheQueryStatus) {
    for (HRESULT status : {E_NOINTERFACE, E_OUTOFMEMORY}) {
        RecordingSink sink;
        sink.queryStatus = status;
        // The cookie starts at 7 so the test sees a refused Advise write 0 into it.
        DWORD cookie = 7;
        EXPECT_EQ(events_->Advise(&sink, &cookie), status);
        EXPECT_EQ(cookie, 0u);
        EXPECT_TRUE(sink.received.empty());
    }
    EXPECT_EQ(events_->Advise(nullptr, nullptr), E_POINTER);
    // The refused sinks leave the point free and the form not yet created.
    RecordingSink sink;
    DWORD cookie = 0;
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.received, std::vector<DISPID>{control::kOnCreate});
    events_->Unadvise(cookie);
}

TEST_F(ControlEvents, TheFormsEventsReachTheSinkWithTheirDispids) {
    RecordingSink sink;
    DWORD cookie = 0;
    // Without a sink the handlers do nothing.
    Control().RaiseFormEvent(FormEvent::Activate);
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    // Each form event with the DISPID the sink must receive. A DISPID of 0 marks an event that
    // must send nothing.
    const std::pair<FormEvent, DISPID> cases[] = {
        {FormEvent::Activate, 201}, {FormEvent::Click, 202},      {FormEvent::DblClick, 204},
        {FormEvent::Deactivate, 206}, {FormEvent::MouseEnter, 208}, {FormEvent::MouseLeave, 209},
        {FormEvent::Paint, 210},    {FormEvent::Create, 0},
    };
    std::vector<DISPID> expected = {control::kOnCreate};
    for (const auto& [event, dispid] : cases) {
        Control().RaiseFormEvent(event);
        if (dispid != 0)
            expected.push_back(dispid);  // a second creation is no event
    }
    EXPECT_EQ(sink.received, expected);
    events_->Unadvise(cookie);
}

TEST_F(ControlEvents, KeyPressGivesTheFormWhatTheSinkLeft) {
    RecordingSink sink;
    DWORD cookie = 0;
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    // The sink writes 'X' through the reference, and the caller's key holds that value after
    // RaiseKeyPress returns.
    sink.keyToLeave = 'X';
    SHORT key = 'a';
    Control().RaiseKeyPress(key);
    EXPECT_EQ(key, 'X');
    sink.keyToLeave = 0;  // a container suppresses the key
    key = 'b';
    Control().RaiseKeyPress(key);
    EXPECT_EQ(key, 0);
    // A failing sink changes nothing, the key included.
    sink.callStatus = E_FAIL;
    sink.keyToLeave = 'Z';
    key = 'c';
    Control().RaiseKeyPress(key);
    // When the sink's Invoke fails, the key keeps its original value even though the sink wrote
    // 'Z' into the argument.
    EXPECT_EQ(key, 'c');
    std::vector<control::Pixel> pixels(202 * 81);
    // Painting the form raises OnPaint, so it becomes the latest event the sink recorded.
    Control().PaintForm(pixels.data(), 202, 81);
    EXPECT_EQ(sink.received.back(), control::kOnPaint);
    events_->Unadvise(cookie);
}

TEST_F(ControlEvents, OnDestroyOnceWhenTheFormGoes) {
    RecordingSink sink;
    DWORD cookie = 0;
    ASSERT_EQ(events_->Advise(&sink, &cookie), S_OK);
    events_.reset();
    notify_.reset();
    // With the last reference gone the control is destroyed, and the still-connected sink receives
    // OnDestroy and has every reference returned.
    control_.reset();
    EXPECT_EQ(sink.received, (std::vector<DISPID>{control::kOnCreate, control::kOnDestroy}));
    EXPECT_EQ(sink.refs, 0u);
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
}

TEST_F(ControlEvents, PropertyNotificationTakesAnyNumberAndEnumeratorsListThem) {
    PropertySink a, b;
    DWORD first = 0, second = 0;
    // Unlike the events point, the property-notify point accepts several sinks, each with its own
    // cookie.
    ASSERT_EQ(notify_->Advise(&a, &first), S_OK);
    ASSERT_EQ(notify_->Advise(&b, &second), S_OK);
    EXPECT_NE(first, second);
    RecordingSink events;
    DWORD cookie = 0;
    // A sink without IPropertyNotifySink is refused with E_NOINTERFACE.
    EXPECT_EQ(notify_->Advise(&events, &cookie), E_NOINTERFACE);

    com::ComPtr<IEnumConnections> connections;
    ASSERT_EQ(notify_->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    // Asking for 3 when only 2 connections exist gives S_FALSE with fetched at 2, listed in the
    // order they were advised.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, first);
    EXPECT_EQ(data[1].dwCookie, second);
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();

    com::ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control_.As(IID_IConnectionPointContainer, container), S_OK);
    com::ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
    IConnectionPoint* listed[2] = {};
    // The points are listed with the events point first and property-notify second. Both returned
    // pointers carry references, which are released below.
    ASSERT_EQ(points->Next(2, listed, &fetched), S_OK);
    IID iid{};
    listed[0]->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID_IQuirlet_V2Events);
    listed[1]->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, IID_IPropertyNotifySink);
    listed[0]->Release();
    listed[1]->Release();
    com::ComPtr<IConnectionPoint> none;
    // Only those two interfaces have connection points.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.put()), CONNECT_E_NOCONNECTION);
    notify_->Unadvise(first);
    notify_->Unadvise(second);
}

}  // namespace
}  // namespace tamsel::test
