// A container no one here wrote: Wine's ATL host window. A window of class "AtlAxWin" whose
// text is the ProgID creates the control, activates it in place and shows it; the test looks
// at the picture and clicks through it. atl.dll has no MinGW import library, so its functions
// are found by name.
#include "control/plovana_v2_ids.h"
#include "tests/containers/addin_settings.h"
#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"
#include "tests/containers/form_container.h"
#include "tests/containers/message_boxes.h"
#include "tests/containers/ole_interfaces.h"
#include "tests/containers/toolbar_reference.h"
#include "tests/containers/window_image.h"
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tamsel::test {
namespace {

using namespace std::chrono_literals;

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using AtlAxGetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);
using AtlAxGetHostFunction = HRESULT(WINAPI*)(HWND, IUnknown**);
using AtlAxCreateControlFunction = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);

// A function of the library by name, as the type the caller names.
template <typename Function>
Function Find(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(GetProcAddress(library, name)));
}

// atl.dll's host, set up once for the process as an ATL program does: the window class
// "AtlAxWin" it registers runs atl.dll's code, so the library stays loaded from then on.
struct AtlHost {
    HMODULE library = nullptr;
    BOOL initialised = FALSE;
    AtlAxGetControlFunction getControl = nullptr;
    AtlAxGetHostFunction getHost = nullptr;
    AtlAxCreateControlFunction createControl = nullptr;
};

const AtlHost& Atl() {
    static const AtlHost host = [] {
        AtlHost h;
        h.library = LoadLibraryW(L"atl.dll");
        if (h.library == nullptr)
            return h;
        if (const auto init = Find<AtlAxWinInitFunction>(h.library, "AtlAxWinInit"))
            h.initialised = init();
        h.getControl = Find<AtlAxGetControlFunction>(h.library, "AtlAxGetControl");
        h.getHost = Find<AtlAxGetHostFunction>(h.library, "AtlAxGetHost");
        h.createControl = Find<AtlAxCreateControlFunction>(h.library, "AtlAxCreateControl");
        return h;
    }();
    return host;
}

class AtlHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        registered_.emplace(ModuleFile());
        ASSERT_EQ(registered_->status(), 0);
        settings_.emplace(kPlainSettings);  // the grid button's picture is read at creation
        ASSERT_NE(Atl().library, nullptr) << "atl.dll";
        ASSERT_TRUE(Atl().initialised) << "AtlAxWinInit";
        ASSERT_NE(Atl().getControl, nullptr) << "AtlAxGetControl";

        // The host window on a plain form of ours, the control's size.
        form_.emplace();
        host_ = CreateWindowExW(0, L"AtlAxWin", L"Plovana_v2.Quirlet_V2", WS_CHILD | WS_VISIBLE, 10, 10,
                                control::FormDesign::kWidth, control::FormDesign::kHeight, form_->Panel(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        PumpMessages();
        const HRESULT got = Atl().getControl(host_, control_.put());
        if (FAILED(got)) {
            // The ATL host asks the class for IOleObject first and drops a control without it.
            CLSID clsid{};
            ASSERT_EQ(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid), S_OK);
            com::ComPtr<IUnknown> plain;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, plain.put_void()), S_OK);
            // A control without the standard interfaces cannot be hosted: that is a failure.
            FAIL() << "AtlAxGetControl gave 0x" << std::hex << got
                   << "; standard interfaces the control does not answer: " << MissingOleInterfaces(plain.get());
        }
        com::ComPtr<IOleInPlaceObject> inPlace;
        ASSERT_EQ(control_.As(IID_IOleInPlaceObject, inPlace), S_OK);
        ASSERT_EQ(inPlace->GetWindow(&controlWindow_), S_OK);
        PumpMessages();
    }

    void TearDown() override {
        control_.reset();
        if (host_ != nullptr)
            DestroyWindow(host_);  // the host closes the control and lets it go
        PumpMessages(10, 500);
        form_.reset();
        settings_.reset();
        registered_.reset();
        OleUninitialize();
    }

    void ExpectToolbarShows(const control::ToolbarForm& expected, const std::wstring& state) {
        PumpMessages();
        RECT area;
        GetClientRect(host_, &area);
        const Image hostPicture = CaptureWindow(host_, area);
        const Image drawn = PaintToolbar(expected);
        WritePng(hostPicture, PicturesFolder() + L"atl_host_" + state + L".png");
        WritePng(drawn, PicturesFolder() + L"atl_host_" + state + L"_painter.png");
        POINT origin{0, 0};
        MapWindowPoints(controlWindow_, host_, &origin, 1);
        RECT client;
        GetClientRect(controlWindow_, &client);
        EXPECT_EQ(CompareToolbar(Crop(hostPicture, origin.x, origin.y, drawn.width, drawn.height), drawn,
                                 SIZE{client.right, client.bottom}),
                  "")
            << "state " << std::string(state.begin(), state.end());
    }

    void Click(std::string_view component) {
        const POINT centre = ComponentCentre(component);
        const HWND target = ClickAt(form_->Window(), ScreenPoint(controlWindow_, centre.x, centre.y));
        EXPECT_TRUE(target == controlWindow_ || IsChild(controlWindow_, target))
            << "the click on " << component << " went to a window outside the control";
    }

    std::optional<RegisteredModule> registered_;
    std::optional<AddinSettings> settings_;
    std::optional<FormContainer> form_;
    HWND host_ = nullptr;
    com::ComPtr<IUnknown> control_;
    HWND controlWindow_ = nullptr;
};

TEST_F(AtlHostTest, CreatesTheControlByItsProgIdActivatesAndDrawsIt) {
    // The host holds our control: its own interfaces answer.
    com::ComPtr<IHostFormAddin> hook;
    ASSERT_EQ(control_.As(IID_IHostFormAddin, hook), S_OK);
    com::UniqueBstr formName;
    ASSERT_EQ(hook->GetFormName(formName.put()), S_OK);
    EXPECT_EQ(formName.Utf8(), "TfrmObservations");

    // Its client site is the ATL host's.
    ASSERT_NE(Atl().getHost, nullptr);
    com::ComPtr<IUnknown> host;
    ASSERT_EQ(Atl().getHost(host_, host.put()), S_OK);
    com::ComPtr<IOleObject> object;
    ASSERT_EQ(control_.As(IID_IOleObject, object), S_OK);
    com::ComPtr<IOleClientSite> site;
    ASSERT_EQ(object->GetClientSite(site.put()), S_OK);
    com::ComPtr<IUnknown> siteIdentity;
    ASSERT_EQ(site.As(IID_IUnknown, siteIdentity), S_OK);
    EXPECT_EQ(siteIdentity.get(), host.get());

    // In place in a visible window inside the host window.
    EXPECT_TRUE(controlWindow_ == host_ || IsChild(host_, controlWindow_));
    EXPECT_TRUE(IsWindowVisible(controlWindow_));
    ExpectToolbarShows(ToolbarAtStart(), L"start");
}

TEST_F(AtlHostTest, ClicksThroughTheHostRunTheButtonsHandlers) {
    MessageBoxAnswerer person;
    control::ToolbarForm expected = ToolbarAtStart();

    Click("Image1");
    expected["ToolBar1"].visible = true;
    expected["SpeedButton1"].flat = true;
    ExpectToolbarShows(expected, L"variant_bar_open");

    Click("SpeedButton3");
    ShowImage(expected, "SpeedButton1", 1);
    expected["SpeedButton3"].down = true;
    expected["ToolBar1"].visible = false;
    expected["SpeedButton1"].flat = false;
    ExpectToolbarShows(expected, L"variant1_chosen");

    Click("Image1");
    Click("SpeedButton5");
    ASSERT_TRUE(person.WaitFor(1, 5s)) << "no message box";
    const auto boxes = person.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Info gedrückt");
    ExpectToolbarShows(expected, L"info_answered");
}

// A property read or put through IDispatch by its name, as a container without our type
// library's header does it.
VARIANT GetByName(IUnknown* control, const wchar_t* name) {
    com::ComPtr<IDispatch> dispatch;
    EXPECT_EQ(control->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
    return value;
}

HRESULT PutVisible(IUnknown* control, bool visible) {
    com::ComPtr<IDispatch> dispatch;
    EXPECT_EQ(control->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Visible")};
    DISPID dispid = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = visible ? VARIANT_TRUE : VARIANT_FALSE;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

bool ReadsVisible(IUnknown* control) {
    const VARIANT value = GetByName(control, L"Visible");
    EXPECT_EQ(value.vt, VT_BOOL);
    return value.boolVal != VARIANT_FALSE;
}

TEST_F(AtlHostTest, VisibleReadsWhatTheWindowShows) {
    ASSERT_TRUE(IsWindowVisible(controlWindow_));
    EXPECT_TRUE(ReadsVisible(control_.get()));
    ASSERT_EQ(PutVisible(control_.get(), false), S_OK);
    EXPECT_FALSE(IsWindowVisible(controlWindow_));
    EXPECT_FALSE(ReadsVisible(control_.get()));
    ASSERT_EQ(PutVisible(control_.get(), true), S_OK);
    EXPECT_TRUE(IsWindowVisible(controlWindow_));
    EXPECT_TRUE(ReadsVisible(control_.get()));
    ExpectToolbarShows(ToolbarAtStart(), L"visible_again");
}

// The Font property's object answers what property browsers and containers ask of the standard
// font object, and its attributes agree both ways.
TEST_F(AtlHostTest, TheFontAnswersIFontAndIPersistStream) {
    VARIANT font = GetByName(control_.get(), L"Font");
    ASSERT_EQ(font.vt, VT_DISPATCH);
    const auto disp = com::ComPtr<IDispatch>::Attach(font.pdispVal);
    com::ComPtr<IFont> standard;
    ASSERT_EQ(disp->QueryInterface(IID_IFont, standard.put_void()), S_OK);
    com::ComPtr<IPersistStream> persist;
    ASSERT_EQ(disp->QueryInterface(IID_IPersistStream, persist.put_void()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(standard->get_Name(&name), S_OK);
    EXPECT_STREQ(name, L"Tahoma");
    SysFreeString(name);
    VARIANT bold = GetByName(disp.get(), L"Bold");
    EXPECT_EQ(bold.boolVal, VARIANT_FALSE);
    ASSERT_EQ(standard->put_Bold(TRUE), S_OK);
    bold = GetByName(disp.get(), L"Bold");
    EXPECT_EQ(bold.boolVal, VARIANT_TRUE);
    EXPECT_EQ(GetByName(disp.get(), L"Weight").iVal, 700);
    com::ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
}

// ATL loads a control from the stream it is given before it activates it: a control saved with
// Visible false comes up with its window hidden.
TEST_F(AtlHostTest, ARecordWithVisibleFalseKeepsTheLoadedControlHidden) {
    ASSERT_NE(Atl().createControl, nullptr) << "AtlAxCreateControl";
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid), S_OK);
    com::ComPtr<IStream> record;
    {
        com::ComPtr<IUnknown> saved;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, saved.put_void()), S_OK);
        com::ComPtr<IPersistStreamInit> persist;
        ASSERT_EQ(saved.As(IID_IPersistStreamInit, persist), S_OK);
        ASSERT_EQ(persist->InitNew(), S_OK);
        ASSERT_EQ(PutVisible(saved.get(), false), S_OK);
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, record.put()), S_OK);
        ASSERT_EQ(persist->Save(record.get(), TRUE), S_OK);
        const LARGE_INTEGER start{};
        record->Seek(start, STREAM_SEEK_SET, nullptr);
    }
    const HWND second = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 100, control::FormDesign::kWidth,
                                        control::FormDesign::kHeight, form_->Panel(), nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(second, nullptr);
    com::ComPtr<IUnknown> container;
    ASSERT_EQ(Atl().createControl(L"Plovana_v2.Quirlet_V2", second, record.get(), container.put()), S_OK);
    PumpMessages();
    com::ComPtr<IUnknown> loaded;
    ASSERT_EQ(Atl().getControl(second, loaded.put()), S_OK);
    com::ComPtr<IOleInPlaceObject> inPlace;
    ASSERT_EQ(loaded.As(IID_IOleInPlaceObject, inPlace), S_OK);
    HWND window = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK) << "in place, with its window";
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(ReadsVisible(loaded.get()));
    ASSERT_EQ(PutVisible(loaded.get(), true), S_OK);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(ReadsVisible(loaded.get()));
    loaded.reset();
    inPlace.reset();
    container.reset();
    DestroyWindow(second);
    PumpMessages(10, 500);
}

}  // namespace
}  // namespace tamsel::test
