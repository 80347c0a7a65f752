// The control on the host's form, with our own container playing the host: created by its
// ProgID, attached to the form (AttachToForm places it through AddControl in the panel
// "pnlButtons"), in-place active in its own window; its pictures captured from the panel's
// device context and written as PNG files, compared with the portable painter's drawing of the
// same state; clicks posted to its buttons as a person's clicks, proven by what each left behind.
#include "control/plovana_v2_ids.h"
#include "tests/containers/addin_settings.h"
#include "tests/containers/form_container.h"
#include "tests/containers/message_boxes.h"
#include "tests/containers/ole_interfaces.h"
#include "tests/containers/toolbar_reference.h"
#include "tests/containers/window_image.h"
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace tamsel::test {
namespace {

using namespace std::chrono_literals;

// The toolkit's error box for the grid command when the host's settings object is not
// registered: the ProgID is no class (CO_E_CLASSSTRING, for which Wine's system has no text,
// so the status is shown as a number), and the ProgID the command asked for.
const std::wstring kNoHostSettingsText = L"Error 0x800401F3, ProgID: \"Recorder2000.AutoApplicationSettings\"";

class FormContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        registered_.emplace(ModuleFile());
        ASSERT_EQ(registered_->status(), 0);
        settings_.emplace(kPlainSettings);
        form_.emplace();
        ASSERT_EQ(form_->CreateAddin(L"Plovana_v2.Quirlet_V2"), S_OK);
        // A control without the standard interfaces cannot be placed: that is a failure.
        const HRESULT attached = form_->AttachAddin();
        ASSERT_TRUE(SUCCEEDED(attached)) << "AttachToForm gave 0x" << std::hex << attached
                                         << "; standard interfaces the control does not answer: "
                                         << MissingOleInterfaces(form_->Addin());
        ASSERT_NE(form_->Site(), nullptr);
        controlWindow_ = form_->Site()->ControlWindow();
        ASSERT_NE(controlWindow_, nullptr) << "the in-place control names no window";
    }

    void TearDown() override {
        form_.reset();
        settings_.reset();
        registered_.reset();
        OleUninitialize();
    }

    // The form's top-left corner in the panel: the control window's client origin.
    POINT FormOrigin() const {
        POINT origin{0, 0};
        MapWindowPoints(controlWindow_, form_->Panel(), &origin, 1);
        return origin;
    }

    // The part of the form the control's window shows.
    SIZE Visible() const {
        RECT client;
        GetClientRect(controlWindow_, &client);
        return SIZE{client.right, client.bottom};
    }

    // Captures the panel, leaves its picture and the painter's as PNG files named after the
    // state, and compares the toolbar's regions with the painter's drawing of expected.
    void ExpectToolbarShows(const control::ToolbarForm& expected, const std::wstring& state,
                            const control::FormLook& look = {}) {
        PumpMessages();
        RECT panelArea;
        GetClientRect(form_->Panel(), &panelArea);
        const Image panel = CaptureWindow(form_->Panel(), panelArea);
        const Image drawn = PaintToolbar(expected, look);
        WritePng(panel, PicturesFolder() + L"form_container_" + state + L".png");
        WritePng(drawn, PicturesFolder() + L"form_container_" + state + L"_painter.png");
        const POINT origin = FormOrigin();
        const Image captured = Crop(panel, origin.x, origin.y, drawn.width, drawn.height);
        EXPECT_EQ(CompareToolbar(captured, drawn, Visible()), "")
            << "state " << std::string(state.begin(), state.end());
    }

    // A person's click on the centre of a component.
    void Click(std::string_view component) {
        const POINT centre = ComponentCentre(component);
        const HWND target = ClickAt(form_->Window(), ScreenPoint(controlWindow_, centre.x, centre.y));
        EXPECT_TRUE(target == controlWindow_ || IsChild(controlWindow_, target))
            << "the click on " << component << " went to a window outside the control";
    }

    void Select(const wchar_t* table) { ASSERT_EQ(form_->SelectionChanged(table, L"TESTDATA00000001"), S_OK); }

    // A property put by name through the control's IDispatch, as a script puts it.
    HRESULT Put(const wchar_t* name, VARIANT value) {
        com::ComPtr<IDispatch> dispatch;
        EXPECT_EQ(form_->Addin()->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID dispid = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        return dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                nullptr);
    }

    // A point of the panel given in the form's coordinates.
    std::uint32_t PanelPixel(POINT onForm) const {
        RECT panelArea;
        GetClientRect(form_->Panel(), &panelArea);
        const Image panel = CaptureWindow(form_->Panel(), panelArea);
        const POINT origin = FormOrigin();
        return panel.At(origin.x + onForm.x, origin.y + onForm.y);
    }

    std::optional<RegisteredModule> registered_;
    std::optional<AddinSettings> settings_;
    std::optional<FormContainer> form_;
    HWND controlWindow_ = nullptr;
};

TEST_F(FormContainerTest, AttachToFormPlacesTheControlInPnlButtonsAndItDrawsTheToolbar) {
    ASSERT_EQ(form_->Placements().size(), 1u);
    const Placement& placement = form_->Placements().front();
    EXPECT_TRUE(IsEqualCLSID(placement.clsid, CLSID_Quirlet_V2));
    EXPECT_NE(placement.panel, nullptr);
    EXPECT_EQ(placement.position.left, 342);
    EXPECT_EQ(placement.position.top, 5);
    EXPECT_EQ(placement.position.right - placement.position.left, 200);
    EXPECT_EQ(placement.position.bottom - placement.position.top, 150);
    EXPECT_EQ(form_->OutstandingReferences(), 0) << "the control kept a reference to the form or its panel";

    // In place active, in a visible window of the panel at the place AddControl gave.
    EXPECT_TRUE(form_->Site()->InPlaceActive());
    EXPECT_TRUE(IsChild(form_->Panel(), controlWindow_));
    EXPECT_TRUE(IsWindowVisible(controlWindow_));
    RECT window;
    GetWindowRect(controlWindow_, &window);
    MapWindowPoints(nullptr, form_->Panel(), reinterpret_cast<POINT*>(&window), 2);
    EXPECT_EQ(window.left, 342);
    EXPECT_EQ(window.top, 5);
    EXPECT_EQ(window.right, 542);
    EXPECT_EQ(window.bottom, 155);

    ExpectToolbarShows(ToolbarAtStart(), L"start");

    // Around its place the panel shows its own colour: the control paints nothing outside.
    RECT panelArea;
    GetClientRect(form_->Panel(), &panelArea);
    const Image panel = CaptureWindow(form_->Panel(), panelArea);
    constexpr std::uint32_t kPanelColour = 0xFFC8D8F0u;
    for (const POINT outside : {POINT{341, 5}, POINT{342, 4}, POINT{542, 154}, POINT{541, 155}, POINT{10, 100}})
        EXPECT_EQ(panel.At(outside.x, outside.y), kPanelColour) << outside.x << "," << outside.y;
}

TEST_F(FormContainerTest, SelectionsEnableAndDisableTheButtonsAndThePictureShowsIt) {
    // The settings file is read at each selection of a sample or survey.
    struct Step {
        const char* settings;
        const wchar_t* table;
        bool grid, report, altitude, areas;
    };
    const Step steps[] = {
        {kGisSettings, L"SAMPLE", true, true, true, true},
        {kGisSettings, L"SURVEY", true, false, false, false},
        {kGisSettings, L"SAMPLE", true, true, true, true},
        {kGisSettings, L"LOCATION", true, true, true, true},  // a table no rule names changes nothing
        {kPlainSettings, L"SAMPLE", true, true, false, false},  // no raster, no area shapefile
        {kPlainSettings, L"SURVEY_EVENT", false, false, false, false},
        {kGisSettings, L"sample", false, false, false, false},  // names are compared with their case
    };
    control::ToolbarForm expected = ToolbarAtStart();
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.table, step.table + wcslen(step.table)));
        settings_.emplace(step.settings);
        Select(step.table);
        expected["SpeedButton4"].enabled = step.grid;
        expected["SpeedButton1"].enabled = step.report;
        expected["SpeedButton6"].enabled = step.altitude;
        expected["SpeedButton7"].enabled = step.areas;
        ExpectToolbarShows(expected, L"selection" + std::to_wstring(++number) + L"_" + step.table);
    }
}

TEST_F(FormContainerTest, InfoButtonShowsItsBoxAndThenClosesTheVariantBar) {
    MessageBoxAnswerer person;
    control::ToolbarForm expected = ToolbarAtStart();

    Click("Image1");
    expected["ToolBar1"].visible = true;
    expected["SpeedButton1"].flat = true;
    ExpectToolbarShows(expected, L"variant_bar_open");

    Click("SpeedButton5");
    ASSERT_TRUE(person.WaitFor(1, 5s)) << "no message box";
    const auto boxes = person.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Info gedrückt");
    EXPECT_FALSE(boxes[0].icon) << "a plain box has no icon";
    EXPECT_EQ(boxes[0].buttons, std::vector<std::wstring>{L"OK"});

    // Once the box is answered the bar closes and the report button is no longer flat.
    expected["ToolBar1"].visible = false;
    expected["SpeedButton1"].flat = false;
    ExpectToolbarShows(expected, L"info_answered");
    EXPECT_TRUE(person.Take().empty());
}

TEST_F(FormContainerTest, VariantButtonsGiveTheReportButtonTheirPictureAndCloseTheBar) {
    MessageBoxAnswerer person;
    Select(L"SAMPLE");
    control::ToolbarForm expected = ToolbarAtStart();
    expected["SpeedButton4"].enabled = true;
    expected["SpeedButton1"].enabled = true;
    expected["SpeedButton7"].enabled = false;

    Click("Image1");
    Click("SpeedButton3");
    ShowImage(expected, "SpeedButton1", 1);
    expected["SpeedButton3"].down = true;
    ExpectToolbarShows(expected, L"variant1_chosen");

    // Opened again, the bar shows the chosen variant pressed.
    Click("Image1");
    expected["ToolBar1"].visible = true;
    expected["SpeedButton1"].flat = true;
    ExpectToolbarShows(expected, L"variant1_bar_open");

    Click("SpeedButton2");
    ShowImage(expected, "SpeedButton1", 0);
    expected["SpeedButton2"].down = true;
    expected["SpeedButton3"].down = false;
    expected["ToolBar1"].visible = false;
    expected["SpeedButton1"].flat = false;
    ExpectToolbarShows(expected, L"variant0_chosen");
    EXPECT_TRUE(person.Take().empty()) << "choosing a variant shows nothing";
}

TEST_F(FormContainerTest, ClicksOnDisabledButtonsDoNothing) {
    MessageBoxAnswerer person;
    Select(L"SAMPLE");
    control::ToolbarForm expected = ToolbarAtStart();
    expected["SpeedButton4"].enabled = true;
    expected["SpeedButton1"].enabled = true;
    expected["SpeedButton7"].enabled = false;

    // With a sample selected the altitude and area handlers would run their commands, and
    // every command ends in a box here (no host settings object is registered); without a
    // raster and area shapefiles in the settings their buttons are disabled and take no click.
    Click("SpeedButton6");
    Click("SpeedButton7");
    EXPECT_FALSE(person.WaitFor(1, 1s)) << "a disabled button ran its handler";
    ExpectToolbarShows(expected, L"disabled_clicked");

    // The enabled grid button does run its command, which reports in a box.
    const HCURSOR before = GetCursor();
    Click("SpeedButton4");
    EXPECT_TRUE(person.WaitFor(1, 10s)) << "the grid button's command showed nothing";
    const auto boxes = person.Take();
    ASSERT_EQ(boxes.size(), 1u);
    // No host settings object is registered here: the command ends at its first step, and the
    // toolkit shows why in its error box.
    EXPECT_EQ(boxes[0].caption, L"Tamsel");
    EXPECT_EQ(boxes[0].text, kNoHostSettingsText);
    EXPECT_TRUE(boxes[0].icon) << "the error box has the error icon";
    EXPECT_EQ(boxes[0].buttons, std::vector<std::wstring>{L"OK"});
    // The box showed the arrow; with the failed command its wait cursor is gone again.
    EXPECT_EQ(boxes[0].cursor, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    EXPECT_EQ(GetCursor(), before);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    ExpectToolbarShows(expected, L"grid_clicked");
}

TEST_F(FormContainerTest, EnabledVisibleAndColorPutThroughIDispatchShowOnTheToolbar) {
    MessageBoxAnswerer person;
    Select(L"SAMPLE");
    control::ToolbarForm expected = ToolbarAtStart();
    expected["SpeedButton4"].enabled = true;
    expected["SpeedButton1"].enabled = true;
    expected["SpeedButton7"].enabled = false;
    constexpr POINT kFace{50, 60};
    const POINT beyond{100, Visible().cy - 5};  // inside the window, below the form
    ASSERT_GT(beyond.y, control::FormDesign::kHeight);
    const std::uint32_t ambient = 0xFF000000u | static_cast<std::uint32_t>(GetRValue(GetSysColor(COLOR_BTNFACE))) << 16 |
                                  GetGValue(GetSysColor(COLOR_BTNFACE)) << 8 | GetBValue(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PanelPixel(beyond), ambient) << "the container's ambient colour beyond the form";

    VARIANT off;
    VariantInit(&off);
    off.vt = VT_BOOL;
    off.boolVal = VARIANT_FALSE;
    VARIANT on = off;
    on.boolVal = VARIANT_TRUE;

    // Enabled false: every button disabled, the grid button takes no click.
    ASSERT_EQ(Put(L"Enabled", off), S_OK);
    EXPECT_FALSE(IsWindowEnabled(controlWindow_));
    ExpectToolbarShows(expected, L"enabled_false", {false, control::kButtonFacePixel});
    // The window system sends a disabled window no click; one posted to it straight is not
    // taken either.
    const POINT centre = ComponentCentre("SpeedButton4");
    const POINT screen = ScreenPoint(controlWindow_, centre.x, centre.y);
    EXPECT_NE(ClickAt(form_->Window(), screen), controlWindow_);
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    PostMessageW(controlWindow_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(controlWindow_, WM_LBUTTONUP, 0, at);
    PumpMessages();
    EXPECT_FALSE(person.WaitFor(1, 1s)) << "the grid button ran its command on a disabled form";
    ASSERT_EQ(Put(L"Enabled", on), S_OK);
    ExpectToolbarShows(expected, L"enabled_true");

    // Color: the form's face and the window beyond the form.
    VARIANT colour;
    VariantInit(&colour);
    colour.vt = VT_I4;
    colour.lVal = static_cast<LONG>(RGB(0x20, 0x40, 0x60));
    ASSERT_EQ(Put(L"Color", colour), S_OK);
    ExpectToolbarShows(expected, L"color", {true, 0xFF204060u});
    EXPECT_EQ(PanelPixel(kFace), 0xFF204060u);
    EXPECT_EQ(PanelPixel(beyond), 0xFF204060u);

    // Visible false: the panel shows its own colour where the toolbar was; true brings it back.
    ASSERT_EQ(Put(L"Visible", off), S_OK);
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(controlWindow_));
    EXPECT_EQ(PanelPixel(kFace), 0xFFC8D8F0u) << "the panel's colour";
    ASSERT_EQ(Put(L"Visible", on), S_OK);
    EXPECT_TRUE(IsWindowVisible(controlWindow_));
    ExpectToolbarShows(expected, L"visible_again", {true, 0xFF204060u});
    EXPECT_TRUE(person.Take().empty());
}

}  // namespace
}  // namespace tamsel::test
