// Visible as a container reads it: what the window shows. The design shows the form; a Visible
// false put or loaded before in-place activation keeps the window made then hidden, until
// Visible true shows it; a container that hides the window reads Visible false.
#include "tests/activex/test_container.h"

#include <functional>

namespace tamsel::test {
namespace {

bool ReadVisible(const ComPtr<IUnknown>& control) {
    const VARIANT read = GetProperty(control, L"Visible");
    EXPECT_EQ(read.vt, VT_BOOL);
    return read.boolVal != VARIANT_FALSE;
}

// The control with its site, initialised as prepare leaves it, then activated in place.
struct PlacedControl {
    ContainerWindow container;
    TestSite site{container.get()};
    ComPtr<IUnknown> control;
    ComPtr<IOleObject> object;
    HWND window = nullptr;

    template <typename Prepare>
    PlacedControl(control::Commands& commands, Prepare&& prepare) {
        control = CreateControl(commands);
        object = As<IOleObject>(control, IID_IOleObject);
        EXPECT_EQ(object->SetClientSite(&site), S_OK);
        prepare(control);
        RECT pos{10, 20, 212, 101};
        EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
        EXPECT_EQ(As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window), S_OK);
    }
    ~PlacedControl() {
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
    }
};

// A record of a control whose Visible is false, as a container saved it.
ComPtr<IStream> SavedHidden(control::Commands& commands) {
    auto saved = CreateControl(commands);
    auto persist = As<IPersistStreamInit>(saved, IID_IPersistStreamInit);
    EXPECT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(PutProperty(saved, L"Visible", BoolValue(false)), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

TEST(Visible, TheDesignShowsTheFormAndVisibleReadsTrueInPlace) {
    HookedCommands commands;
    auto fresh = CreateControl(commands);
    EXPECT_TRUE(ReadVisible(fresh)) << "before any window";
    ActiveControl a(commands);
    EXPECT_TRUE(IsWindowVisible(a.window));
    EXPECT_TRUE(ReadVisible(a.control));
}

TEST(Visible, FalseBeforeActivationKeepsTheWindowHiddenUntilTrueShowsIt) {
    HookedCommands commands;
    const ComPtr<IStream> record = SavedHidden(commands);
    struct Case {
        const char* how;
        std::function<void(const ComPtr<IUnknown>&)> prepare;
    };
    const Case cases[] = {
        {"put through IDispatch",
         [](const ComPtr<IUnknown>& control) {
             ASSERT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->InitNew(), S_OK);
             ASSERT_EQ(PutProperty(control, L"Visible", BoolValue(false)), S_OK);
         }},
        {"loaded from a stream",
         [&](const ComPtr<IUnknown>& control) {
             ASSERT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->Load(record.get()), S_OK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlacedControl placed(commands, c.prepare);
        ASSERT_NE(placed.window, nullptr) << "in place, with its window";
        EXPECT_FALSE(IsWindowVisible(placed.window));
        EXPECT_FALSE(ReadVisible(placed.control));
        // UI activation does not show it either.
        RECT pos{10, 20, 212, 101};
        EXPECT_EQ(placed.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &placed.site, 0, placed.container.get(), &pos),
                  S_OK);
        EXPECT_FALSE(IsWindowVisible(placed.window));

        ASSERT_EQ(PutProperty(placed.control, L"Visible", BoolValue(true)), S_OK);
        EXPECT_TRUE(IsWindowVisible(placed.window));
        EXPECT_TRUE(ReadVisible(placed.control));
        EXPECT_EQ(CaptureWindow(placed.window), PainterPicture(placed.control));
    }
}

TEST(Visible, AWindowTheContainerHidesReadsFalse) {
    HookedCommands commands;
    ActiveControl a(commands);
    RECT pos{10, 20, 212, 101};
    ASSERT_EQ(a.object->DoVerb(OLEIVERB_HIDE, nullptr, &a.site, 0, a.container.get(), &pos), S_OK);
    EXPECT_FALSE(IsWindowVisible(a.window));
    EXPECT_FALSE(ReadVisible(a.control));
    // Shown again by the container, the form being visible.
    ASSERT_EQ(a.object->DoVerb(OLEIVERB_SHOW, nullptr, &a.site, 0, a.container.get(), &pos), S_OK);
    EXPECT_TRUE(IsWindowVisible(a.window));
    EXPECT_TRUE(ReadVisible(a.control));
    // Or by Visible.
    ASSERT_EQ(a.object->DoVerb(OLEIVERB_HIDE, nullptr, &a.site, 0, a.container.get(), &pos), S_OK);
    ASSERT_EQ(PutProperty(a.control, L"Visible", BoolValue(true)), S_OK);
    EXPECT_TRUE(IsWindowVisible(a.window));
    EXPECT_TRUE(ReadVisible(a.control));
}

}  // namespace
}  // namespace tamsel::test
