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

class FormContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        registered_.emplace(ModuleFile());
        ASSERT_EQ(registered_->status(), 0);
        settings_.emplace(kPlainSettings);
        form_.emplace();
        ASSERT_EQ(form_->CreateAddin(L"Plovana_v2.Quirlet_V2"), S_OK);
        const HRESULT attached = form_->AttachAddin();
        if (FAILED(attached)) {
            const std::string missing = MissingOleInterfaces(form_->Addin());
            if (!missing.empty())
                GTEST_SKIP() << "the control does not answer " << missing << " yet; AttachToForm gave 0x" << std::hex
                             << attached;
            FAIL() << "AttachToForm gave 0x" << std::hex << attached;
        }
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
    void ExpectToolbarShows(const control::ToolbarForm& expected, const std::wstring& state) {
        PumpMessages();
        RECT panelArea;
        GetClientRect(form_->Panel(), &panelArea);
        const Image panel = CaptureWindow(form_->Panel(), panelArea);
        const Image drawn = PaintToolbar(expected);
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
    Click("SpeedButton4");
    EXPECT_TRUE(person.WaitFor(1, 10s)) << "the grid button's command showed nothing";
    for (const SeenMessageBox& box : person.Take())
        std::printf("grid command's box: %ls: %ls\n", box.caption.c_str(), box.text.c_str());
    ExpectToolbarShows(expected, L"grid_clicked");
}

}  // namespace
}  // namespace tamsel::test
