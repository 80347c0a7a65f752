// The form's properties as a container or a script sets them through IDispatch, on the control
// in place: Enabled stops the mouse and keys and greys the buttons, Visible hides and shows the
// window, Color paints the form's background; the others are kept and read back. Each state is
// captured from the window and held against the painter's drawing.
#include "tests/activex/test_container.h"

namespace tamsel::test {
namespace {

constexpr POINT kSpeedButton4{14, 12};
constexpr POINT kFormFace{50, 60};

void Select(const ComPtr<IUnknown>& control, const char* table, const char* key) {
    auto addin = As<IHostFormAddin>(control, IID_IHostFormAddin);
    const auto t = com::UniqueBstr::FromUtf8(table), k = com::UniqueBstr::FromUtf8(key);
    ASSERT_EQ(addin->SelectionChanged(t.get(), k.get()), S_OK);
}

DWORD At(const std::vector<DWORD>& picture, int width, POINT p) {
    return picture[static_cast<std::size_t>(p.y * width + p.x)];
}

TEST(FormProperties, EnabledFalseStopsClicksAndKeysAndShowsTheButtonsDisabled) {
    HookedCommands commands;
    ActiveControl a(commands);
    Select(a.control, "SAMPLE", "SAMPLE0000000001");
    const std::vector<DWORD> enabled = CaptureWindow(a.window);

    ASSERT_EQ(PutProperty(a.control, L"Enabled", BoolValue(false)), S_OK);
    VARIANT read = GetProperty(a.control, L"Enabled");
    EXPECT_EQ(read.vt, VT_BOOL);
    EXPECT_EQ(read.boolVal, VARIANT_FALSE);
    EXPECT_FALSE(IsWindowEnabled(a.window));

    // Every button in its disabled look, the rest of the form as it was.
    const std::vector<DWORD> disabled = CaptureWindow(a.window);
    EXPECT_EQ(disabled, PaintedWith(ControlObject(a.control).Form(), {false, control::kButtonFacePixel}));
    EXPECT_EQ(disabled, PainterPicture(a.control));
    EXPECT_NE(disabled, enabled);

    // Neither the mouse nor keys reach the form, even sent straight to its window.
    a.sink.events.clear();
    a.site.Clear();
    ClickAt(a.window, kSpeedButton4.x, kSpeedButton4.y);
    ClickAt(a.window, kFormFace.x, kFormFace.y);
    SendMessageW(a.window, WM_CHAR, 'q', 0);
    SendMessageW(a.window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(commands.runs.empty());
    EXPECT_TRUE(a.sink.keys.empty());
    EXPECT_TRUE(a.sink.WithoutPaint().empty());
    EXPECT_FALSE(a.site.Called("TranslateAccelerator 9"));
    EXPECT_EQ(CaptureWindow(a.window), disabled) << "a press showed on a disabled form";

    // Enabled again, the same click runs its command.
    ASSERT_EQ(PutProperty(a.control, L"Enabled", BoolValue(true)), S_OK);
    EXPECT_TRUE(IsWindowEnabled(a.window));
    EXPECT_EQ(CaptureWindow(a.window), enabled);
    ClickAt(a.window, kSpeedButton4.x, kSpeedButton4.y);
    EXPECT_EQ(commands.runs, std::vector<std::string>{"AssignSampleGrid SAMPLE0000000001"});
}

TEST(FormProperties, EnabledPutBeforeActivationHoldsForTheWindowMadeLater) {
    HookedCommands commands;
    ContainerWindow container;
    TestSite site(container.get());
    auto control = CreateControl(commands);
    auto object = As<IOleObject>(control, IID_IOleObject);
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    ASSERT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->InitNew(), S_OK);
    ASSERT_EQ(PutProperty(control, L"Enabled", BoolValue(false)), S_OK);
    RECT pos{10, 20, 212, 101};
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
    HWND window = nullptr;
    ASSERT_EQ(As<IOleInPlaceObject>(control, IID_IOleInPlaceObject)->GetWindow(&window), S_OK);
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(CaptureWindow(window), PaintedWith(ControlObject(control).Form(), {false, control::kButtonFacePixel}));
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
}

TEST(FormProperties, VisibleFalseHidesTheWindowAndTrueShowsItAgain) {
    HookedCommands commands;
    ActiveControl a(commands);
    ASSERT_TRUE(IsWindowVisible(a.window));
    ASSERT_EQ(PutProperty(a.control, L"Visible", BoolValue(false)), S_OK);
    EXPECT_FALSE(IsWindowVisible(a.window));
    EXPECT_EQ(a.container.Children(), 1) << "hidden, not destroyed";
    VARIANT read = GetProperty(a.control, L"Visible");
    EXPECT_EQ(read.boolVal, VARIANT_FALSE);

    // Any non-zero value is true: 1 as a script's number shows the window again.
    ASSERT_EQ(PutProperty(a.control, L"Visible", LongValue(1)), S_OK);
    EXPECT_TRUE(IsWindowVisible(a.window));
    EXPECT_EQ(GetProperty(a.control, L"Visible").boolVal, VARIANT_TRUE);
    EXPECT_EQ(CaptureWindow(a.window), PainterPicture(a.control));
}

TEST(FormProperties, VisibleOnAControlWithoutWindowIsOnlyKept) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    ASSERT_EQ(PutProperty(control, L"Visible", BoolValue(true)), S_OK);
    EXPECT_EQ(GetProperty(control, L"Visible").boolVal, VARIANT_TRUE);
    ASSERT_EQ(PutProperty(control, L"Visible", BoolValue(false)), S_OK);
    EXPECT_EQ(GetProperty(control, L"Visible").boolVal, VARIANT_FALSE);
}

TEST(FormProperties, ColorPaintsTheFormsBackgroundWhereTheAmbientColourShowedBefore) {
    HookedCommands commands;
    // A place larger than the form: the window shows a margin beyond it.
    constexpr int kWidth = 240, kHeight = 100;
    ActiveControl a(commands, OLEIVERB_INPLACEACTIVATE, RECT{10, 20, 10 + kWidth, 20 + kHeight});
    const POINT margin{220, 90};
    const control::ToolbarForm& form = ControlObject(a.control).Form();

    // Until a put: the button face on the form, the container's colour beyond it.
    std::vector<DWORD> picture = CaptureWindow(a.window, kWidth, kHeight);
    EXPECT_EQ(At(picture, kWidth, kFormFace), 0xF0F0F0u);
    EXPECT_EQ(At(picture, kWidth, margin), 0x112233u);  // the site's ambient RGB(0x11, 0x22, 0x33)

    struct Case {
        const char* what;
        LONG color;     // as a script passes it: a signed 32-bit number
        DWORD painted;  // 0x00RRGGBB
    };
    const DWORD window = GetSysColor(COLOR_WINDOW);
    const Case cases[] = {
        {"an RGB colour", static_cast<LONG>(RGB(0x20, 0x40, 0x60)), 0x204060u},
        {"a system colour, as Visual Basic writes &H80000005", static_cast<LONG>(0x80000005u),
         static_cast<DWORD>(GetRValue(window)) << 16 | GetGValue(window) << 8 | GetBValue(window)},
        {"a palette-relative RGB colour", static_cast<LONG>(0x02C08040u), 0x4080C0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(PutProperty(a.control, L"Color", LongValue(c.color)), S_OK);
        VARIANT read = GetProperty(a.control, L"Color");
        EXPECT_EQ(static_cast<DWORD>(read.lVal), static_cast<DWORD>(c.color));
        picture = CaptureWindow(a.window, kWidth, kHeight);
        EXPECT_EQ(At(picture, kWidth, kFormFace), c.painted);
        EXPECT_EQ(At(picture, kWidth, margin), c.painted);
        EXPECT_EQ(FormPart(picture, kWidth), PaintedWith(form, {true, 0xFF000000u | c.painted}));
    }

    // No colour at all: refused with the control's reason, the picture as it was.
    const std::vector<DWORD> before = CaptureWindow(a.window, kWidth, kHeight);
    EXCEPINFO info{};
    EXPECT_EQ(PutProperty(a.control, L"Color", LongValue(0x7F000000), &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_INVALIDARG);
    ASSERT_NE(info.bstrDescription, nullptr);
    EXPECT_NE(std::wstring(info.bstrDescription).find(L"Color"), std::wstring::npos);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    EXPECT_EQ(CaptureWindow(a.window, kWidth, kHeight), before);

    // The design's colour again: the form as it was designed, the container's colour beyond.
    ASSERT_EQ(PutProperty(a.control, L"Color", LongValue(static_cast<LONG>(control::kClBtnFace))), S_OK);
    picture = CaptureWindow(a.window, kWidth, kHeight);
    EXPECT_EQ(At(picture, kWidth, kFormFace), 0xF0F0F0u);
    EXPECT_EQ(At(picture, kWidth, margin), 0x112233u);
}

TEST(FormProperties, TheOthersAreKeptAndReadBackAndLeaveThePictureAlone) {
    HookedCommands commands;
    ActiveControl a(commands);
    const std::vector<DWORD> picture = CaptureWindow(a.window);
    struct Case {
        const wchar_t* name;
        VARIANT value;
    };
    VARIANT caption;
    VariantInit(&caption);
    caption.vt = VT_BSTR;
    caption.bstrVal = SysAllocString(L"Beobachtungen");
    VARIANT helpFile = caption;
    helpFile.bstrVal = SysAllocString(L"C:\\Hilfe\\tamsel.chm");
    const Case cases[] = {
        {L"AutoScroll", BoolValue(true)},        {L"AutoSize", BoolValue(true)},
        {L"AxBorderStyle", LongValue(afbSunken)}, {L"Caption", caption},
        {L"KeyPreview", BoolValue(true)},        {L"PixelsPerInch", LongValue(120)},
        {L"PrintScale", LongValue(poPrintToFit)}, {L"Scaled", BoolValue(false)},
        {L"DropTarget", BoolValue(true)},        {L"HelpFile", helpFile},
        {L"PopupMode", LongValue(pmExplicit)},   {L"ScreenSnap", BoolValue(true)},
        {L"SnapBuffer", LongValue(4)},           {L"DockSite", BoolValue(true)},
        {L"DoubleBuffered", BoolValue(true)},    {L"ParentDoubleBuffered", BoolValue(true)},
        {L"UseDockManager", BoolValue(true)},    {L"AlignWithMargins", BoolValue(true)},
        {L"ParentCustomHint", BoolValue(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        ASSERT_EQ(PutProperty(a.control, c.name, c.value), S_OK);
        VARIANT read = GetProperty(a.control, c.name);
        EXPECT_EQ(VarCmp(&read, const_cast<VARIANT*>(&c.value), LOCALE_USER_DEFAULT, 0), static_cast<HRESULT>(VARCMP_EQ));
        VariantClear(&read);
    }
    EXPECT_EQ(CaptureWindow(a.window), picture);
    EXPECT_TRUE(IsWindowVisible(a.window));
    EXPECT_TRUE(IsWindowEnabled(a.window));
    SysFreeString(caption.bstrVal);
    SysFreeString(helpFile.bstrVal);
}

}  // namespace
}  // namespace tamsel::test
