// The host's view of the control: identity, selection rules, placement on the host form,
// and the guard at every method.
#include "control/plovana_v2_ids.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_ptr.h"
#include "tests/control/recording_commands.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;

// A host form with an optional control "pnlButtons" that may or may not be a panel.
class TestHostForm final : public IHostForm, public IHostPanel {
public:
    // Missing makes FindControl fail with E_FAIL; NotAPanel lets FindControl succeed, but the
    // found object then answers E_NOINTERFACE for IID_IHostPanel; Present answers both.
    enum class Panel { Missing, NotAPanel, Present };
    explicit TestHostForm(Panel panel) : panel_(panel) {}

    // IUnknown and IDispatch both resolve to the IHostForm base, and IHostPanel resolves only when
    // the panel is Present. Each success calls AddRef, so refs counts every reference handed out
    // and not yet released.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *object = static_cast<IHostForm*>(this);
        } else if (riid == IID_IHostPanel && panel_ == Panel::Present) {
            *object = static_cast<IHostPanel*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The form lives on the test's stack, so Release never deletes it. refs only lets a test check
    // that the control gave back every reference it took, which ends at the starting value of 1.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // The IDispatch methods are stubs that return E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // Only the exact, case-sensitive name "pnlButtons" is found, compared after conversion to
    // UTF-8. The found control is the form itself with one added reference that the caller must
    // release. With NotAPanel, the later query for IHostPanel on it fails.
    HRESULT STDMETHODCALLTYPE FindControl(BSTR name, IUnknown** control) override {
        *control = nullptr;
        if (com::Utf8FromBstr(name) != "pnlButtons" || panel_ == Panel::Missing)
            return E_FAIL;
        *control = static_cast<IHostForm*>(this);
        AddRef();
        return S_OK;
    }
    // Records the arguments without calling AddRef on the control or the panel, so a placement
    // never changes refs.
    HRESULT STDMETHODCALLTYPE AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top,
                                         LONG width, LONG height) override {
        added.push_back({control, clsid, panel, left, top, width, height});
        return S_OK;
    }

    // One AddControl call as received. The pointers are not owned and are only compared.
    struct Added {
        IUnknown* control;
        CLSID clsid;
        IHostPanel* panel;
        LONG left, top, width, height;
    };
    std::vector<Added> added;
    // Starts at 1 for the test's own reference, which is never released.
    ULONG refs = 1;

private:
    Panel panel_;
};

// Members are destroyed in reverse order, so control is released before commands, which Create
// hands to it, and before home.
class HostInterfaces : public ::testing::Test {
protected:
    // Attach adopts the reference that Create returns without adding one. A second call replaces
    // control and releases the previous object.
    void Create() { control = com::ComPtr<IHostAddin>::Attach(TQuirlet_V2::Create(commands)); }
    // Downcasts from the IHostAddin pointer to reach members outside the interfaces, such as
    // Form(), TableName() and the form calls.
    TQuirlet_V2& Control() { return *static_cast<TQuirlet_V2*>(control.get()); }
    // Sends the table with a fixed key. Both BSTRs are freed when the helper returns.
    HRESULT Select(const char* table) {
        auto t = com::UniqueBstr::FromUtf8(table);
        auto k = com::UniqueBstr::FromUtf8("KEY0000000000001");
        return Control().SelectionChanged(t.get(), k.get());
    }
    // Builds one character per button in the order grid (SpeedButton4), report (SpeedButton1),
    // altitude (SpeedButton6), areas (SpeedButton7), e.g. "1100" for grid and report on.
    std::string Enabled() {
        std::string flags;
        for (const char* name : {"SpeedButton4", "SpeedButton1", "SpeedButton6", "SpeedButton7"})
            flags += Control().Form()[name].enabled ? '1' : '0';
        return flags;
    }

    ScopedHome home;
    DialogRecorder dialogs;
    RecordingCommands commands;
    com::ComPtr<IHostAddin> control;
};

TEST_F(HostInterfaces, SelectionSetsTheButtonsByTableAndSettings) {
    struct Case {
        const char* settings;
        std::vector<const char*> tables;
        std::string expected;  // grid, report, altitude, areas
    };
    // both configures an elevation file and an admin area shape at index 0, while onlyThird has
    // the shape only at index 3. The case table shows that index 3 alone leaves the areas button
    // off ("1110").
    const char* both = "[Elevation]\nGeotiffPath=C:\\dem.tif\n[AdminArea]\nAdminAreaShapePath0=C:\\a.shp\n";
    const char* onlyThird = "[Elevation]\nGeotiffPath=C:\\dem.tif\n[AdminArea]\nAdminAreaShapePath3=C:\\a.shp\n";
    // Only SAMPLE enables altitude and areas, and only with settings. SURVEY enables the grid
    // alone. After SAMPLE, lowercase "sample" and LOCATION leave all four on, while SURVEY_EVENT,
    // CONCEPT, TAXON_OCCURRENCE and BIOTOPE_OCCURRENCE turn all four off.
    const Case cases[] = {
        {"", {}, "0001"},  // at creation: SpeedButton7 keeps its design state
        {both, {"SAMPLE"}, "1111"},
        {"", {"SAMPLE"}, "1100"},
        {onlyThird, {"SAMPLE"}, "1110"},
        {both, {"SURVEY"}, "1000"},
        {both, {"SAMPLE", "sample"}, "1111"},
        {both, {"SAMPLE", "LOCATION"}, "1111"},
        {both, {"SAMPLE", "SURVEY_EVENT"}, "0000"},
        {both, {"SAMPLE", "CONCEPT"}, "0000"},
        {both, {"SAMPLE", "TAXON_OCCURRENCE"}, "0000"},
        {both, {"SAMPLE", "BIOTOPE_OCCURRENCE"}, "0000"},
        {both, {"SURVEY", "SAMPLE"}, "1111"},
    };
    for (const Case& c : cases) {
        // Settings are written before each Create because the control reads them when it is
        // created.
        home.WriteSettings(c.settings);
        Create();
        for (const char* table : c.tables)
            ASSERT_EQ(Select(table), S_OK);
        // The failure message names the settings and the last table sent.
        EXPECT_EQ(Enabled(), c.expected) << c.settings << " " << (c.tables.empty() ? "" : c.tables.back());
    }
}

TEST_F(HostInterfaces, SelectionKeepsTableAndKeyAsSentAndNullAsEmpty) {
    Create();
    ASSERT_EQ(Select("LOCATION"), S_OK);
    EXPECT_EQ(Control().TableName(), "LOCATION");
    EXPECT_EQ(Control().KeyValue(), "KEY0000000000001");
    // Null BSTRs are accepted and stored as empty strings.
    ASSERT_EQ(Control().SelectionChanged(nullptr, nullptr), S_OK);
    EXPECT_EQ(Control().TableName(), "");
    EXPECT_EQ(Control().KeyValue(), "");
}

// Section and key names match regardless of case, and spaces around '=' and quotes around the
// value are accepted. The value itself must be exactly "QYX" to choose image3. "qyx" and "QQQ"
// fall back to image2, as do empty settings.
TEST_F(HostInterfaces, GridPictureFollowsThePreferredSystemAtCreation) {
    struct Case {
        const char* settings;
        const char* glyph;
    };
    for (const Case& c : {Case{"", "image2"}, Case{"[GridSystem]\nPreferred=QYX\n", "image3"},
                          Case{"[gridsystem]\npreferred = \"QYX\"\n", "image3"},
                          Case{"[GridSystem]\nPreferred=qyx\n", "image2"}, Case{"[GridSystem]\nPreferred=QQQ\n", "image2"}}) {
        home.WriteSettings(c.settings);
        Create();
        EXPECT_EQ(Control().Form()["SpeedButton4"].glyph.name, c.glyph) << c.settings;
    }
    // Read once: a later change shows only in a new control.
    home.WriteSettings("[GridSystem]\nPreferred=QYX\n");
    // No Create follows the new settings, so the control from the last case ("QQQ") still shows
    // image2.
    EXPECT_EQ(Control().Form()["SpeedButton4"].glyph.name, "image2");
}

TEST_F(HostInterfaces, IdentityAndFormName) {
    Create();
    com::UniqueBstr text;
    ASSERT_EQ(control->GetAddinName(text.put()), S_OK);
    EXPECT_EQ(text.Utf8(), "Tamsel");
    ASSERT_EQ(control->GetAddinImageFileName(text.put()), S_OK);
    EXPECT_EQ(text.Utf8(), "Quirlet.bmp");
    ASSERT_EQ(Control().GetFormName(text.put()), S_OK);
    EXPECT_EQ(text.Utf8(), "TfrmObservations");
}

// With no Addin Path in the registry, the version appears as the placeholder x.x.x.x after the
// product name and a CRLF.
TEST_F(HostInterfaces, DescriptionWithoutAddinPathShowsUnknownVersion) {
    Create();
    com::UniqueBstr text;
    ASSERT_EQ(control->GetAddinDescription(text.put()), S_OK);
    EXPECT_EQ(text.Utf8(), "Orvalde Tamsel\r\nVersion x.x.x.x");
}

// A dword where text is expected makes the description fail with E_UNEXPECTED. The out parameter
// is nulled, and COM error information carries a German message with the ProgID as source. No
// dialog is shown.
TEST_F(HostInterfaces, RegistryValueOfWrongTypeFailsTheDescriptionWithErrorInfo) {
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n\"Addin Path\"=dword:00000001\r\n");
    Create();
    BSTR text = reinterpret_cast<BSTR>(0x1);  // a stale pointer must be replaced by null
    EXPECT_EQ(control->GetAddinDescription(&text), E_UNEXPECTED);
    EXPECT_EQ(text, nullptr);
    com::ComPtr<IErrorInfo> info;
    // GetErrorInfo takes the thread's error object and clears it, so it must follow the failing
    // call directly.
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::UniqueBstr description, source;
    info->GetDescription(description.put());
    info->GetSource(source.put());
    EXPECT_EQ(description.Utf8(), "Ungültiger Datentyp für 'Addin Path'");
    EXPECT_EQ(source.Utf8(), "Plovana_v2.Quirlet_V2");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// One AddControl call carries the control's identity, its CLSID, the panel found as "pnlButtons"
// and the fixed rectangle 342, 5, 200, 150.
TEST_F(HostInterfaces, AttachPlacesTheControlOnThePanel) {
    Create();
    TestHostForm form(TestHostForm::Panel::Present);
    ASSERT_EQ(Control().AttachToForm(&form), S_OK);
    ASSERT_EQ(form.added.size(), 1u);
    const auto& added = form.added[0];
    com::ComPtr<IUnknown> identity;
    // COM identity is the IUnknown pointer, so the recorded control is compared with that and not
    // with the IHostAddin pointer.
    control->QueryInterface(IID_IUnknown, identity.put_void());
    EXPECT_EQ(added.control, identity.get());
    EXPECT_TRUE(added.clsid == CLSID_Quirlet_V2);
    EXPECT_EQ(added.panel, static_cast<IHostPanel*>(&form));
    EXPECT_EQ((std::vector<LONG>{added.left, added.top, added.width, added.height}),
              (std::vector<LONG>{342, 5, 200, 150}));
    // Back at 1 means the references from FindControl and from the panel query were both released.
    EXPECT_EQ(form.refs, 1u) << "no reference to the form or panel is kept";

    ASSERT_EQ(Control().AttachToForm(&form), S_OK);  // a second call places it again
    EXPECT_EQ(form.added.size(), 2u);
}

// FindControl's E_FAIL and the panel query's E_NOINTERFACE are passed back unchanged, and a null
// form gives E_POINTER. refs at 1 shows the found control is released even when the panel query
// fails, and no dialog appears.
TEST_F(HostInterfaces, AttachFailsWithoutAPanel) {
    Create();
    TestHostForm missing(TestHostForm::Panel::Missing);
    EXPECT_EQ(Control().AttachToForm(&missing), E_FAIL);
    TestHostForm notAPanel(TestHostForm::Panel::NotAPanel);
    EXPECT_EQ(Control().AttachToForm(&notAPanel), E_NOINTERFACE);
    EXPECT_TRUE(missing.added.empty());
    EXPECT_TRUE(notAPanel.added.empty());
    EXPECT_EQ(notAPanel.refs, 1u);
    EXPECT_EQ(Control().AttachToForm(nullptr), E_POINTER);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(HostInterfaces, PlaceholderMethodsAnswerOkAndChangeNothing) {
    Create();
    // A snapshot of the whole toolbar, compared after the calls to prove that none of them changed
    // it.
    const std::string before = control::DescribeToolbarState(Control().Form());
    EXPECT_EQ(control->AddinCall4(12345), S_OK);
    EXPECT_EQ(Control().FormCall3(), S_OK);
    EXPECT_EQ(Control().FormCall4(), S_OK);
    EXPECT_EQ(Control().FormCall6(), S_OK);
    EXPECT_EQ(Control().FormCall7(), S_OK);
    EXPECT_EQ(Control().FormCall8(), S_OK);
    EXPECT_EQ(Control().FormCall9(-1), S_OK);
    EXPECT_EQ(control::DescribeToolbarState(Control().Form()), before);
    EXPECT_EQ(Control().TableName(), "");
}

// Both interfaces reach the same object, and LiveObjects counts instances of the control.
TEST_F(HostInterfaces, OneObjectWhicheverInterface) {
    Create();
    com::ComPtr<IHostFormAddin> formAddin;
    ASSERT_EQ(control.As(IID_IHostFormAddin, formAddin), S_OK);
    com::ComPtr<IUnknown> a, b;
    control->QueryInterface(IID_IUnknown, a.put_void());
    formAddin->QueryInterface(IID_IUnknown, b.put_void());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 1);
    // Dropping the IHostAddin reference does not destroy the object while formAddin, a and b still
    // hold it. Only after all four are gone does the count reach 0.
    control.reset();
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 1);  // still held through IHostFormAddin
    formAddin.reset();
    a.reset();
    b.reset();
    EXPECT_EQ(TQuirlet_V2::LiveObjects(), 0);
}

}  // namespace
}  // namespace tamsel::test
