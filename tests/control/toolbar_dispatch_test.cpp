// Which command each click runs, for which selection; the variant bar and the radio group.
#include "control/quirlet_v2.h"
#include "platform/com/com_ptr.h"
#include "tests/control/recording_commands.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;
using Runs = std::vector<std::string>;

class ToolbarDispatch : public ::testing::Test {
protected:
    ToolbarDispatch() {
        // Settings with an elevation file and an area shape at index 0 are written before
        // creation, so on SAMPLE the altitude and area buttons take part too.
        home.WriteSettings("[Elevation]\nGeotiffPath=C:\\dem.tif\n[AdminArea]\nAdminAreaShapePath0=C:\\a.shp\n");
        control = com::ComPtr<IHostAddin>::Attach(TQuirlet_V2::Create(commands));
    }
    TQuirlet_V2& Control() { return *static_cast<TQuirlet_V2*>(control.get()); }
    // An ASSERT inside a helper ends only the helper, not the calling test.
    void Select(const char* table, const char* key) {
        auto t = com::UniqueBstr::FromUtf8(table);
        auto k = com::UniqueBstr::FromUtf8(key);
        ASSERT_EQ(Control().SelectionChanged(t.get(), k.get()), S_OK);
    }
    void Click(const char* name) { Control().Form().Click(name); }
    // Image1 opens the variant bar, then the given button chooses the variant. SpeedButton2 gives
    // flag 0 and picture image0, and SpeedButton3 gives flag 1 and image1.
    void ChooseVariant(const char* button) {
        Click("Image1");
        Click(button);
    }

    ScopedHome home;
    DialogRecorder dialogs;
    RecordingCommands commands;
    com::ComPtr<IHostAddin> control;
};

// The report needs both a chosen variant and a SAMPLE selection. Forcing the button enabled on
// SURVEY_EVENT still runs nothing, because the handler checks the table itself.
TEST_F(ToolbarDispatch, ReportRunsOnlyWithAChosenVariantOnASample) {
    Select("SAMPLE", "SAMPLEKEY0000001");
    Click("SpeedButton1");  // no variant chosen yet
    EXPECT_EQ(commands.runs, Runs{});

    ChooseVariant("SpeedButton2");
    Click("SpeedButton1");
    ChooseVariant("SpeedButton3");
    Click("SpeedButton1");
    EXPECT_EQ(commands.runs,
              (Runs{"CreateSampleReport SAMPLEKEY0000001 0", "CreateSampleReport SAMPLEKEY0000001 1"}));

    Select("SURVEY_EVENT", "EVENTKEY00000001");
    Control().Form()["SpeedButton1"].enabled = true;  // a lagging button state
    Click("SpeedButton1");
    EXPECT_EQ(commands.runs.size(), 2u);
}

TEST_F(ToolbarDispatch, OpenVariantBarBlocksTheReportButton) {
    Select("SAMPLE", "K");
    ChooseVariant("SpeedButton2");
    // Clicking Image1 again reopens the bar after a variant was chosen, and while it is open the
    // report click runs nothing.
    Click("Image1");  // the bar is open: the report button is flat
    EXPECT_TRUE(Control().Form()["SpeedButton1"].flat);
    Click("SpeedButton1");
    EXPECT_EQ(commands.runs, Runs{});
}

// Table names match case-sensitively, so "sample" runs nothing. Each button is forced enabled, so
// only the handler's own table check decides.
TEST_F(ToolbarDispatch, EachButtonRunsItsCommandForItsTableOnly) {
    struct Case {
        const char* table;
        const char* button;
        Runs expected;
    };
    const Case cases[] = {
        {"SAMPLE", "SpeedButton4", {"AssignSampleGrid KEY"}},
        {"SURVEY", "SpeedButton4", {"AssignSurveyGrid KEY"}},
        {"SURVEY_EVENT", "SpeedButton4", {}},
        {"sample", "SpeedButton4", {}},
        {"SAMPLE", "SpeedButton6", {"AssignAltitude KEY"}},
        {"SURVEY", "SpeedButton6", {}},
        {"SAMPLE", "SpeedButton7", {"AssignAdminAreas KEY"}},
        {"SURVEY", "SpeedButton7", {}},
    };
    for (const Case& c : cases) {
        commands.runs.clear();
        Select(c.table, "KEY");
        // Button states lag behind other tables; the handler decides by table name.
        Control().Form()[c.button].enabled = true;
        Click(c.button);
        EXPECT_EQ(commands.runs, c.expected) << c.table << " " << c.button;
    }
}

// SpeedButton7 keeps its enabled design state at creation, yet with no selection its click runs no
// command.
TEST_F(ToolbarDispatch, AreaButtonIsEnabledBeforeAnySelectionAndDoesNothing) {
    EXPECT_TRUE(Control().Form()["SpeedButton7"].enabled);
    Click("SpeedButton7");
    EXPECT_EQ(commands.runs, Runs{});
}

TEST_F(ToolbarDispatch, ChoosingAVariantClosesTheBarAndMovesItsPicture) {
    auto& form = Control().Form();
    Click("Image1");
    EXPECT_TRUE(form["ToolBar1"].visible);
    EXPECT_TRUE(form["SpeedButton1"].flat);

    Click("SpeedButton3");
    EXPECT_FALSE(form["ToolBar1"].visible);
    EXPECT_FALSE(form["SpeedButton1"].flat);
    EXPECT_EQ(form["SpeedButton1"].glyph.name, "image1");
    // The variant buttons act as a radio group: the chosen one is down and the other is released.
    EXPECT_TRUE(form["SpeedButton3"].down);
    EXPECT_FALSE(form["SpeedButton2"].down);

    ChooseVariant("SpeedButton2");
    EXPECT_EQ(form["SpeedButton1"].glyph.name, "image0");
    EXPECT_TRUE(form["SpeedButton2"].down);
    EXPECT_FALSE(form["SpeedButton3"].down);

    // Choosing the already chosen variant keeps it down and the picture unchanged.
    ChooseVariant("SpeedButton2");  // the same variant again: still down, same picture
    EXPECT_TRUE(form["SpeedButton2"].down);
    EXPECT_EQ(form["SpeedButton1"].glyph.name, "image0");
}

// Without Image1 the bar is hidden, so the click has no effect and the report button keeps its
// "design" picture.
TEST_F(ToolbarDispatch, HiddenVariantButtonsCannotBeClicked) {
    Click("SpeedButton2");
    EXPECT_FALSE(Control().Form()["SpeedButton2"].down);
    EXPECT_EQ(Control().Form()["SpeedButton1"].glyph.name, "design");
}

TEST_F(ToolbarDispatch, InfoButtonShowsItsMessageThenClosesTheBar) {
    Click("Image1");
    // The info button shows a German message through the dialog recorder, then closes the bar like
    // a variant choice.
    Click("SpeedButton5");
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"message: Info gedrückt"});
    EXPECT_FALSE(Control().Form()["ToolBar1"].visible);
    EXPECT_FALSE(Control().Form()["SpeedButton1"].flat);
}

TEST_F(ToolbarDispatch, ACommandFailureIsShownAndTheControlStaysUsable) {
    // Only AssignSampleGrid throws. The other commands do nothing, so any error shown must come
    // from the grid button.
    struct Throwing : control::Commands {
        void CreateSampleReport(const std::string&, int) override {}
        void AssignSampleGrid(const std::string&) override { throw std::runtime_error("kaputt"); }
        void AssignSurveyGrid(const std::string&) override {}
        void AssignAltitude(const std::string&) override {}
        void AssignAdminAreas(const std::string&) override {}
    } throwing;
    // failing is declared after throwing and is therefore released first, before the commands
    // object it was given goes away.
    auto failing = com::ComPtr<IHostAddin>::Attach(TQuirlet_V2::Create(throwing));
    auto& c = *static_cast<TQuirlet_V2*>(failing.get());
    auto t = com::UniqueBstr::FromUtf8("SAMPLE");
    auto k = com::UniqueBstr::FromUtf8("K");
    c.SelectionChanged(t.get(), k.get());
    c.Form().Click("SpeedButton4");
    c.Form().Click("SpeedButton4");
    // Both failures are shown as error dialogs, so the second click still reached the command
    // after the first one threw.
    EXPECT_EQ(dialogs.Lines(), (std::vector<std::string>{"error: kaputt", "error: kaputt"}));
}

}  // namespace
}  // namespace tamsel::test
