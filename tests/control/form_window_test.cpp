// The control's window on the machine stand-in, as the host finds and works it: by the
// control's identity in the stand-in's window system, never through an interface of the
// control; the form's Enabled and Color as a script puts them through IDispatch; the wait
// cursor while a command runs, the arrow over its message boxes; and the module's unload rule
// while the host holds a connection object the add-in handed it.
#include "control/class_factory.h"
#include "control/plovana_v2_ids.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_ptr.h"
#include "platform/posix/system.h"
#include "tests/control/recording_commands.h"
#include "tests/database/host_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;
using port::CursorShape;

// Commands that run a hook while they run, as a long command holds the user's window.
class HookedCommands final : public control::Commands {
public:
    std::vector<std::string> runs;
    std::function<void()> whileRunning;
    void CreateSampleReport(const std::string& key, int flag) override { Run("CreateSampleReport " + key + " " + std::to_string(flag)); }
    void AssignSampleGrid(const std::string& key) override { Run("AssignSampleGrid " + key); }
    void AssignSurveyGrid(const std::string& key) override { Run("AssignSurveyGrid " + key); }
    void AssignAltitude(const std::string& key) override { Run("AssignAltitude " + key); }
    void AssignAdminAreas(const std::string& key) override { Run("AssignAdminAreas " + key); }

private:
    void Run(std::string what) {
        runs.push_back(std::move(what));
        if (whileRunning)
            whileRunning();
    }
};

class FormWindow : public ::testing::Test {
protected:
    FormWindow() {
        control_ = com::ComPtr<IHostAddin>::Attach(TQuirlet_V2::Create(commands_));
        auto* object = static_cast<TQuirlet_V2*>(control_.get());
        com::ComPtr<IHostFormAddin> form;
        EXPECT_EQ(control_.As(IID_IHostFormAddin, form), S_OK);
        const auto t = com::UniqueBstr::FromUtf8("SAMPLE"), k = com::UniqueBstr::FromUtf8("SAMPLEKEY0000001");
        EXPECT_EQ(form->SelectionChanged(t.get(), k.get()), S_OK);
        window_ = posix::FindControlWindow(object->Identity());
        EXPECT_EQ(control_.As(IID_IDispatch, dispatch_), S_OK);
    }

    HRESULT Put(const char16_t* name, VARIANT value) {
        LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(name))};
        DISPID dispid = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        return dispatch_->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
    static VARIANT Bool(bool value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    static VARIANT Long(LONG value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
    std::vector<std::uint32_t> Picture() {
        std::vector<std::uint32_t> pixels(202 * 81);
        window_->Paint(pixels.data(), 202, 81);
        return pixels;
    }
    std::vector<std::uint32_t> Painted(const control::FormLook& look) {
        std::vector<std::uint32_t> pixels(202 * 81);
        control::PaintToolbar(static_cast<TQuirlet_V2*>(control_.get())->Form(), pixels.data(), 202, 81, look);
        return pixels;
    }

    ScopedHome home_;
    DialogRecorder dialogs_;
    HookedCommands commands_;
    com::ComPtr<IHostAddin> control_;
    com::ComPtr<IDispatch> dispatch_;
    posix::ControlWindow* window_ = nullptr;
};

TEST_F(FormWindow, TheHostFindsTheWindowByTheControlsIdentityAndItGoesWithTheControl) {
    ASSERT_NE(window_, nullptr);
    const void* identity = static_cast<TQuirlet_V2*>(control_.get())->Identity();
    com::ComPtr<IUnknown> unknown;
    ASSERT_EQ(control_.As(IID_IUnknown, unknown), S_OK);
    EXPECT_EQ(posix::FindControlWindow(unknown.get()), window_);
    window_->Click("SpeedButton4");
    EXPECT_EQ(commands_.runs, std::vector<std::string>{"AssignSampleGrid SAMPLEKEY0000001"});
    EXPECT_NE(window_->DescribeState().find("SpeedButton4 enabled=1"), std::string::npos);
    EXPECT_THROW(window_->Click("SpeedButton9"), std::invalid_argument);
    std::uint32_t small[10];
    EXPECT_THROW(window_->Paint(small, 2, 5), std::invalid_argument);

    unknown.reset();
    dispatch_.reset();
    control_.reset();
    EXPECT_EQ(posix::FindControlWindow(identity), nullptr);
}

TEST_F(FormWindow, EnabledFalseStopsClicksAndShowsTheButtonsDisabled) {
    ASSERT_EQ(Put(u"Enabled", Bool(false)), S_OK);
    EXPECT_EQ(Picture(), Painted({false, control::kButtonFacePixel}));
    EXPECT_NE(Picture(), Painted({}));
    window_->Click("SpeedButton4");
    window_->Click("Image1");
    EXPECT_TRUE(commands_.runs.empty());
    EXPECT_NE(window_->DescribeState().find("ToolBar1 enabled=1 visible=0"), std::string::npos);

    ASSERT_EQ(Put(u"Enabled", Bool(true)), S_OK);
    EXPECT_EQ(Picture(), Painted({}));
    window_->Click("SpeedButton4");
    EXPECT_EQ(commands_.runs, std::vector<std::string>{"AssignSampleGrid SAMPLEKEY0000001"});
}

TEST_F(FormWindow, ColorPaintsTheFormsFaceTheDesignColourLeavesTheButtonFace) {
    ASSERT_EQ(Put(u"Color", Long(0x00604020)), S_OK);  // red 0x20, green 0x40, blue 0x60
    EXPECT_EQ(Picture(), Painted({true, 0xFF204060u}));
    EXPECT_EQ(Picture()[60 * 202 + 50], 0xFF204060u);
    // The stand-in has no colour scheme: a system colour shows the button face.
    ASSERT_EQ(Put(u"Color", Long(static_cast<LONG>(0x80000005u))), S_OK);
    EXPECT_EQ(Picture(), Painted({}));
    EXPECT_EQ(Put(u"Color", Long(-1)), E_INVALIDARG);  // no OLE colour
    EXPECT_EQ(Picture(), Painted({}));
    ASSERT_EQ(Put(u"Color", Long(static_cast<LONG>(control::kClBtnFace))), S_OK);
    EXPECT_EQ(Picture()[60 * 202 + 50], control::kButtonFacePixel);
}

TEST_F(FormWindow, TheWaitCursorShowsWhileACommandRunsAndTheArrowOverItsBoxes) {
    std::vector<CursorShape> inBoxes;
    posix::SetDialogHandler([&](const port::Dialog&) {
        inBoxes.push_back(posix::PointerShape());
        return port::DialogAnswer::Ok;
    });
    std::vector<CursorShape> during;
    commands_.whileRunning = [&] {
        during.push_back(posix::PointerShape());
        port::ShowMessage("Die Höhe wird gelesen");
        during.push_back(posix::PointerShape());
    };
    ASSERT_EQ(posix::PointerShape(), CursorShape::Arrow);
    window_->Click("SpeedButton4");
    EXPECT_EQ(during, (std::vector<CursorShape>{CursorShape::Wait, CursorShape::Wait}));
    EXPECT_EQ(inBoxes, std::vector<CursorShape>{CursorShape::Arrow});
    EXPECT_EQ(posix::PointerShape(), CursorShape::Arrow);

    // A command's error ends in the error box, with the arrow; after it the arrow stays.
    inBoxes.clear();
    commands_.whileRunning = [] { throw std::runtime_error("Die Datenbank antwortet nicht"); };
    window_->Click("SpeedButton4");
    EXPECT_EQ(inBoxes, std::vector<CursorShape>{CursorShape::Arrow});
    EXPECT_EQ(posix::PointerShape(), CursorShape::Arrow);
    // Something that is no error leaves the click as it is; the cursor of before comes back.
    commands_.whileRunning = [] { throw 42; };
    EXPECT_ANY_THROW(window_->Click("SpeedButton4"));
    EXPECT_EQ(posix::PointerShape(), CursorShape::Arrow);
    posix::SetDialogHandler(nullptr);
}

TEST(ModuleUnload, AConnectionObjectTheHostHoldsKeepsTheModuleLoaded) {
    HostFixture host;
    ASSERT_EQ(control::CanUnloadNow(), S_OK);
    com::ComPtr<IUnknown> held;  // what the host keeps of ConnectionOpened
    {
        const auto connection = host.Open();
        held = com::ComPtr<IUnknown>::Share(connection->ComObject());
        EXPECT_EQ(control::CanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(control::CanUnloadNow(), S_FALSE) << "the host still holds the connection object";
    held.reset();
    EXPECT_EQ(control::CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace tamsel::test
