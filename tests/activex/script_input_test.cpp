// What a hostile or careless script hands the control through IDispatch: every property of
// IQuirlet_V2 (and the font object it hands out) with wrong types, no argument or too many,
// null, a 10 MB text, negative and huge numbers, broken argument lists. Each is refused with a
// failing status and error information the script can show; none crashes, changes the
// property, runs a command or touches the registry. (The control claims to be safe for
// scripting on this interface.)
#include "control/quirlet_description.h"
#include "tests/activex/test_container.h"

#include <cmath>
#include <limits>
#include <memory>

namespace tamsel::test {
namespace {

using control::PropertyType;

// The script's argument, owned: cleared when done.
class Argument {
public:
    // VariantInit leaves the value VT_EMPTY, so an Argument that Make leaves untouched
    // (Input::Empty) is cleared without freeing anything.
    Argument() { VariantInit(&value_); }
    ~Argument() {
        // Variants by reference own nothing: Make points them at the variant itself or at nothing.
        // Only the values an Argument owns (a BSTR, an added reference, a SAFEARRAY) are released
        // here.
        if ((value_.vt & VT_BYREF) == 0)
            VariantClear(&value_);
    }
    // A copy would free the same BSTR or array twice, and a by-reference value would still point
    // at the original's variant.
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;
    VARIANT& get() { return value_; }

private:
    VARIANT value_;
};

// One kind of value a script could hand a property. Each one is built by Make, named by NameOf and
// judged per type by Takes.
enum class Input {
    Null, Empty, Word, HugeText, HugeDigits, Object, NullObject, Array,
    MinusOne, IntMin, IntMax, Huge, NaN, Infinity, TwoTo32, ByRefCycle, ByRefNull,
};

// Every Input once, so the loops below cover them all. A new enumerator has to be added here as
// well as in NameOf and Make, or it is never tried.
constexpr Input kInputs[] = {
    Input::Null,     Input::Empty,  Input::Word,   Input::HugeText, Input::HugeDigits, Input::Object,
    Input::NullObject, Input::Array, Input::MinusOne, Input::IntMin, Input::IntMax,   Input::Huge,
    Input::NaN,      Input::Infinity, Input::TwoTo32, Input::ByRefCycle, Input::ByRefNull,
};

// The text that labels a failure in SCOPED_TRACE and in ExpectRefused's trace.
const char* NameOf(Input input) {
    switch (input) {
    case Input::Null: return "null";
    case Input::Empty: return "nothing (VT_EMPTY)";
    case Input::Word: return "the word abc";
    case Input::HugeText: return "a text of 10 MB";
    case Input::HugeDigits: return "10 MB of digits";
    case Input::Object: return "an object that is no font";
    case Input::NullObject: return "a null object";
    case Input::Array: return "an array";
    case Input::MinusOne: return "-1";
    case Input::IntMin: return "-2147483648";
    case Input::IntMax: return "2147483647";
    case Input::Huge: return "1e300";
    case Input::NaN: return "NaN";
    case Input::Infinity: return "Infinity";
    case Input::TwoTo32: return "4294967296";
    case Input::ByRefCycle: return "a variant by reference that points at itself";
    case Input::ByRefNull: return "a number by reference to nowhere";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

// 10 * 1024 * 1024 = 10,485,760 characters, which is 20 MB of UTF-16 in the BSTR.
constexpr std::size_t kHugeLength = 10u * 1024u * 1024u;

// Fills v, which must be fresh (VT_EMPTY) as Argument makes it. someObject is used only for
// Input::Object, and it takes one reference that the Argument's VariantClear gives back.
void Make(Input input, VARIANT& v, IDispatch* someObject) {
    switch (input) {
    case Input::Null:
        v.vt = VT_NULL;
        break;
    case Input::Empty:
        break;
    case Input::Word:
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(L"abc");
        break;
    case Input::HugeText:
    case Input::HugeDigits:
        v.vt = VT_BSTR;
        // SysAllocStringLen with no source leaves the characters unset (it writes only the
        // terminator), so fill_n writes every one of them.
        v.bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(kHugeLength));
        std::fill_n(v.bstrVal, kHugeLength, input == Input::HugeText ? L'x' : L'9');
        break;
    case Input::Object:
        v.vt = VT_DISPATCH;
        v.pdispVal = someObject;
        // This reference is released when the Argument is cleared. The sink's count returns to
        // zero unless the control took one of its own, which the end of the first test checks.
        someObject->AddRef();
        break;
    case Input::NullObject:
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        break;
    case Input::Array:
        v.vt = VT_ARRAY | VT_I4;
        // Three zeroed VT_I4 elements with lower bound 0: an array where the property wants a
        // single value.
        v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
        break;
    case Input::MinusOne:
    case Input::IntMin:
    case Input::IntMax:
        v.vt = VT_I4;
        // IntMin carries the bits 0x80000000, which Takes counts as a colour.
        v.lVal = input == Input::MinusOne ? -1
                 : input == Input::IntMin ? std::numeric_limits<LONG>::min()
                                          : std::numeric_limits<LONG>::max();
        break;
    case Input::Huge:
    case Input::NaN:
    case Input::Infinity:
    case Input::TwoTo32:
        v.vt = VT_R8;
        // TwoTo32 is 2^32, one past the largest 32-bit unsigned value, so it fits neither LONG nor
        // a colour's 32 bits.
        v.dblVal = input == Input::Huge       ? 1e300
                   : input == Input::NaN      ? std::nan("")
                   : input == Input::Infinity ? std::numeric_limits<double>::infinity()
                                              : 4294967296.0;
        break;
    case Input::ByRefCycle:
        v.vt = VT_VARIANT | VT_BYREF;
        // A reader that follows VT_VARIANT | VT_BYREF finds the same variant again, at every step.
        v.pvarVal = &v;
        break;
    case Input::ByRefNull:
        v.vt = VT_I4 | VT_BYREF;
        // Reading the number means dereferencing a null pointer.
        v.plVal = nullptr;
        break;
    }
}

// Whether a property of the type takes the input as a value of its own (then it is no refusal).
bool Takes(const control::PropertyDescription& property, Input input) {
    // Only the VT_I4 inputs. The VT_R8 ones are decided for each type below.
    const bool number = input == Input::MinusOne || input == Input::IntMin || input == Input::IntMax;
    switch (property.type) {
    case PropertyType::Bool:
        // Any number but NaN is a truth value, non-zero being true.
        return number || input == Input::Huge || input == Input::Infinity || input == Input::TwoTo32;
    case PropertyType::String:
        return number || input == Input::Word;  // numbers as their text
    case PropertyType::Color:
        return input == Input::IntMin;  // 0x80000000: the system colour of index 0
    case PropertyType::Long:
        return false;  // PixelsPerInch and SnapBuffer: none of these is a sound value
    case PropertyType::Font:
    case PropertyType::BorderStyle:
    case PropertyType::PrintScale:
    case PropertyType::PopupMode:
        // Nothing in kInputs is a value of these. Input::Object is a dispatch object, but not a
        // font.
        return false;
    }
    // Reached only for a PropertyType outside the switch.
    return false;
}

// The error information the call left for this thread, "" when none.
std::wstring ErrorInfoText() {
    // GetErrorInfo takes the thread's error object away, so a second call right after returns "".
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return {};
    BSTR description = nullptr;
    info->GetDescription(&description);
    // A null description counts as "", the same as no information at all.
    std::wstring text = description != nullptr ? description : L"";
    SysFreeString(description);
    return text;
}

// The registry keys the control could ever write: its class's, and the host's settings. A
// change below any of them while scripts call is reported.
class RegistryWatch {
public:
    // The watches are armed here. In ScriptInput the registry_ member is built before the control
    // (a_), so creating the control and everything after is covered.
    RegistryWatch() {
        // Not the subtree: REG_NOTIFY_CHANGE_NAME on CLSID alone reports subkeys added or removed
        // directly under it, such as a class being registered.
        Watch(HKEY_CLASSES_ROOT, L"CLSID", false);
        // RegCreateKeyExW creates a missing key, so the watch works on a machine where the host's
        // key does not exist yet.
        Watch(HKEY_CURRENT_USER, L"Software\\Dorset Software", true);
        Watch(HKEY_LOCAL_MACHINE, L"Software\\Dorset Software", true);
    }
    ~RegistryWatch() {
        for (auto& [key, event] : watched_) {
            RegCloseKey(key);
            CloseHandle(event);
        }
    }
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;
    // Polls each event without waiting. The events are manual-reset, so once signalled they stay
    // signalled until the watch is destroyed.
    bool Changed() const {
        for (const auto& [key, event] : watched_)
            if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0)
                return true;
        return false;
    }

private:
    void Watch(HKEY root, const wchar_t* path, bool subtree) {
        HKEY key = nullptr;
        // A failing ASSERT here returns from Watch only. That key is then not watched, and the
        // test goes on marked as failed.
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_NOTIFY | KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS);
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The last argument asks for an asynchronous notification: the call returns at once and
        // the event is signalled on the first change.
        ASSERT_EQ(RegNotifyChangeKeyValue(key, subtree, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, event, TRUE),
                  ERROR_SUCCESS);
        watched_.emplace_back(key, event);
    }
    std::vector<std::pair<HKEY, HANDLE>> watched_;
};

// Members are built in declaration order (commands, registry watch, control in place) and
// destroyed in reverse. TearDown runs while all three still exist.
class ScriptInput : public ::testing::Test {
protected:
    // Selecting a sample gives the toolbar a key, so the click in TearDown has something to
    // assign. The picture taken here is what every refused call must leave.
    void SetUp() override {
        auto addin = As<IHostFormAddin>(a_.control, IID_IHostFormAddin);
        const auto t = com::UniqueBstr::FromUtf8("SAMPLE"), k = com::UniqueBstr::FromUtf8("SAMPLE0000000001");
        ASSERT_EQ(addin->SelectionChanged(t.get(), k.get()), S_OK);
        dispatch_ = As<IDispatch>(a_.control, IID_IDispatch);
        picture_ = CaptureWindow(a_.window);
    }
    void TearDown() override {
        EXPECT_FALSE(registry_.Changed()) << "a script's call changed the registry";
        // Must be empty before the click below, so that the one run expected afterwards can only
        // come from that click.
        EXPECT_TRUE(commands_.runs.empty()) << "a script's call ran a command";
        EXPECT_EQ(CaptureWindow(a_.window), picture_) << "a refused call changed the toolbar";
        // The control still works as before.
        ClickAt(a_.window, 14, 12);
        // The click at (14, 12) runs AssignSampleGrid with the key selected in SetUp.
        EXPECT_EQ(commands_.runs, std::vector<std::string>{"AssignSampleGrid SAMPLE0000000001"});
    }

    // Calls Invoke as given and checks the refusal: a failing status, error information in
    // excepinfo or for the thread, the property's value unchanged.
    void ExpectRefused(const control::PropertyDescription& property, WORD flags, DISPPARAMS* params,
                       const std::string& what, REFIID riid = IID_NULL) {
        SCOPED_TRACE(std::string(property.name) + " " + what);
        // Read first, to compare with the value read after the call. The caller clears both.
        VARIANT before = Read(property);
        // Clears any earlier error, so information found afterwards can only have come from this
        // Invoke.
        SetErrorInfo(0, nullptr);
        EXCEPINFO excepinfo{};
        VARIANT result;
        VariantInit(&result);
        UINT argError = 0;
        // Result, excepinfo and argError are passed even for a put, so the control is free to fill
        // any of them.
        const HRESULT hr =
            dispatch_->Invoke(property.dispid, riid, LOCALE_USER_DEFAULT, flags, params, &result, &excepinfo, &argError);
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        const std::wstring threadInfo = ErrorInfoText();
        const std::wstring described = excepinfo.bstrDescription != nullptr ? excepinfo.bstrDescription : L"";
        EXPECT_FALSE(threadInfo.empty()) << "no error information for the script";
        // DISP_E_EXCEPTION says the details are in excepinfo. Any other failing status still needs
        // the thread's error information checked above.
        if (hr == DISP_E_EXCEPTION) {
            EXPECT_TRUE(FAILED(excepinfo.scode));
            EXPECT_FALSE(described.empty());
        }
        // Frees whatever excepinfo received. SysFreeString does nothing with null.
        SysFreeString(excepinfo.bstrDescription);
        SysFreeString(excepinfo.bstrSource);
        SysFreeString(excepinfo.bstrHelpFile);
        VariantClear(&result);
        VARIANT after = Read(property);
        EXPECT_TRUE(Same(before, after)) << "the property changed";
        VariantClear(&before);
        VariantClear(&after);
    }

    // A get with no arguments. The caller owns the returned VARIANT and has to clear it.
    VARIANT Read(const control::PropertyDescription& property) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(dispatch_->Invoke(property.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                    nullptr, nullptr),
                  S_OK);
        return value;
    }

    // The same value; a font by its name and size.
    bool Same(VARIANT& a, VARIANT& b) {
        if (a.vt == VT_DISPATCH && b.vt == VT_DISPATCH)
            return FontText(a.pdispVal) == FontText(b.pdispVal);
        if (a.vt == VT_UI4 && b.vt == VT_UI4)  // a colour's 32 bits
            return a.ulVal == b.ulVal;
        return a.vt == b.vt && VarCmp(&a, &b, LOCALE_USER_DEFAULT, 0) == static_cast<HRESULT>(VARCMP_EQ);
    }
    // Name, size, weight and charset, each turned into text in place and followed by "|". A member
    // whose get or conversion fails contributes "?", so a broken font still yields comparable
    // text.
    std::wstring FontText(IDispatch* font) {
        std::wstring text;
        for (DISPID member : {DISPID_FONT_NAME, DISPID_FONT_SIZE, DISPID_FONT_WEIGHT, DISPID_FONT_CHARSET}) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            VARIANT value;
            VariantInit(&value);
            font->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
            VariantChangeType(&value, &value, 0, VT_BSTR);
            text += (value.vt == VT_BSTR ? value.bstrVal : L"?") + std::wstring(L"|");
            VariantClear(&value);
        }
        return text;
    }

    // Declared before a_, because the control is made with these commands. registry_ watches from
    // before the control exists.
    HookedCommands commands_;
    RegistryWatch registry_;
    ActiveControl a_{commands_};
    ComPtr<IDispatch> dispatch_;
    std::vector<DWORD> picture_;
};

// Read-only properties (no put) must refuse every input. Writable ones skip the inputs their type
// takes as a value.
TEST_F(ScriptInput, EveryPropertyRefusesWhatIsNoValueOfItsType) {
    EventSink someObject;
    for (const control::PropertyDescription& property : control::QuirletProperties()) {
        for (Input input : kInputs) {
            if (property.put != nullptr && Takes(property, input))
                continue;
            Argument argument;
            Make(input, argument.get(), &someObject);
            // A property put's single argument has to be named DISPID_PROPERTYPUT.
            DISPID named = DISPID_PROPERTYPUT;
            DISPPARAMS params{&argument.get(), &named, 1, 1};
            ExpectRefused(property, DISPATCH_PROPERTYPUT, &params, std::string("put ") + NameOf(input));
        }
    }
    // Every Argument has been cleared by now, so any reference left on the sink is one the control
    // kept.
    EXPECT_EQ(someObject.refs, 0u) << "the control kept the script's object";
}

// A script's number for a system colour is above 2^31 - 1 (VBScript's &H8000000F is negative,
// JScript's 0x8000000F is not): both are the colour; 2^32 is none.
TEST_F(ScriptInput, ASystemColourAsAScriptsNumberIsTaken) {
    // Keeps the last Color property found.
    const control::PropertyDescription* color = nullptr;
    for (const control::PropertyDescription& property : control::QuirletProperties())
        color = property.type == PropertyType::Color ? &property : color;
    ASSERT_NE(color, nullptr);
    // 2147483663 is 0x8000000F, and -2147483633 is 0x8000000F - 2^32, so both carry the same 32
    // bits.
    for (const double number : {2147483663.0, -2147483633.0}) {
        SCOPED_TRACE(number);
        Argument argument;
        argument.get().vt = VT_R8;
        argument.get().dblVal = number;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&argument.get(), &named, 1, 1};
        EXPECT_EQ(dispatch_->Invoke(color->dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                    nullptr, nullptr),
                  S_OK);
        VARIANT read = Read(*color);
        EXPECT_EQ(read.vt, VT_UI4);
        EXPECT_EQ(read.ulVal, 0x8000000Fu);  // the button face, the form's own colour
    }
    // 4294967296 is refused with every other input (Input::TwoTo32).
}

TEST_F(ScriptInput, EveryPropertyRefusesBrokenArgumentLists) {
    for (const control::PropertyDescription& property : control::QuirletProperties()) {
        // VT_I4 values own nothing, so they need no clearing.
        VARIANT values[2];
        values[0] = LongValue(1);
        values[1] = LongValue(1);
        // The second name, 1, is read only where cNamedArgs is 2.
        DISPID named[2] = {DISPID_PROPERTYPUT, 1};
        DISPPARAMS noArgument{nullptr, nullptr, 0, 0};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &noArgument, "put without an argument");
        // Two arguments, of which only the first is named as the put's value.
        DISPPARAMS two{values, named, 2, 1};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &two, "put with two arguments");
        DISPPARAMS unnamed{values, nullptr, 1, 0};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &unnamed, "put whose argument is not named the value");
        // cArgs says 1 but rgvarg is null.
        DISPPARAMS missingList{nullptr, named, 1, 1};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &missingList, "put with no argument list");
        DISPPARAMS missingNames{values, nullptr, 1, 1};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &missingNames, "put with no list of names");
        // cNamedArgs (2) exceeds cArgs (1), so the control must not read two names from a list
        // that holds one argument.
        DISPPARAMS moreNamesThanArguments{values, named, 1, 2};
        ExpectRefused(property, DISPATCH_PROPERTYPUT, &moreNamesThanArguments, "put naming more than it passes");
        DISPPARAMS oneArgument{values, nullptr, 1, 0};
        ExpectRefused(property, DISPATCH_PROPERTYGET, &oneArgument, "get with an argument");
        DISPPARAMS namedGet{values, named, 1, 1};
        ExpectRefused(property, DISPATCH_PROPERTYGET, &namedGet, "get with a named argument");
        ExpectRefused(property, DISPATCH_METHOD, &noArgument, "called as a method");
        // IDispatch::Invoke takes only IID_NULL as riid. Asking with IID_IUnknown must fail, even
        // for a plain get.
        ExpectRefused(property, DISPATCH_PROPERTYGET, &noArgument, "through another interface", IID_IUnknown);
    }
}

TEST_F(ScriptInput, NamesAndNumbersTheControlDoesNotHaveAreRefused) {
    // The host's interfaces are no script's: their methods have no names and no numbers here.
    for (const wchar_t* name : {L"SelectionChanged", L"AttachToForm", L"GetAddinName", L"Click", L"NoSuchMember"}) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID dispid = 0;
        EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(dispid, DISPID_UNKNOWN);
    }
    // 0, 1, 200, 228 and 9999 are positive numbers. -1 is DISPID_UNKNOWN, -4 is DISPID_NEWENUM,
    // and the last is the lowest DISPID; every one must be refused.
    for (const DISPID dispid : std::initializer_list<DISPID>{0, 1, 200, 228, 9999, -1, -4, std::numeric_limits<DISPID>::min()}) {
        SetErrorInfo(0, nullptr);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        // Method and get combined, as a script's read of a name sends them.
        EXPECT_EQ(dispatch_->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    &none, &result, nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND)
            << dispid;
        // Each refusal has to leave error information, since it was cleared at the top of the
        // loop.
        EXPECT_FALSE(ErrorInfoText().empty());
    }
}

TEST_F(ScriptInput, TheFontObjectRefusesWhatIsNoFont) {
    // GetProperty hands back a reference the caller owns. Attach takes it over, so the ComPtr
    // releases it once.
    VARIANT fontValue = GetProperty(a_.control, L"Font");
    ASSERT_EQ(fontValue.vt, VT_DISPATCH);
    ComPtr<IDispatch> font = ComPtr<IDispatch>::Attach(fontValue.pdispVal);
    // Every case below must leave the font's name, size, weight and charset exactly as read here.
    const std::wstring before = FontText(font.get());
    struct Case {
        DISPID member;
        const char* what;
        Input input;
    };
    const Case cases[] = {
        {DISPID_FONT_NAME, "Name: a text of 10 MB", Input::HugeText},
        {DISPID_FONT_NAME, "Name: null", Input::Null},
        {DISPID_FONT_SIZE, "Size: -1", Input::MinusOne},
        {DISPID_FONT_SIZE, "Size: 1e300", Input::Huge},
        {DISPID_FONT_SIZE, "Size: 2147483647 points", Input::IntMax},
        {DISPID_FONT_SIZE, "Size: NaN", Input::NaN},
        {DISPID_FONT_WEIGHT, "Weight: -1", Input::MinusOne},
        {DISPID_FONT_WEIGHT, "Weight: 2147483647", Input::IntMax},
        {DISPID_FONT_CHARSET, "Charset: -1", Input::MinusOne},
        {DISPID_FONT_BOLD, "Bold: the word abc", Input::Word},
        {DISPID_FONT_ITALIC, "Italic: an object", Input::Object},
    };
    EventSink someObject;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Argument argument;
        // Only the Italic case uses someObject. Its reference is given back when the Argument is
        // cleared at the end of each pass.
        Make(c.input, argument.get(), &someObject);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&argument.get(), &named, 1, 1};
        SetErrorInfo(0, nullptr);
        const HRESULT hr =
            font->Invoke(c.member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_FALSE(ErrorInfoText().empty());
        EXPECT_EQ(FontText(font.get()), before);
    }
    // A font name longer than a face name, and a weight beyond the heaviest, refused too.
    VARIANT longName;
    VariantInit(&longName);
    longName.vt = VT_BSTR;
    longName.bstrVal = SysAllocString(L"A font name longer than a face name may be");
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&longName, &named, 1, 1};
    EXPECT_EQ(font->Invoke(DISPID_FONT_NAME, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                           nullptr, nullptr),
              E_INVALIDARG);
    VariantClear(&longName);
    // One past 1000, the top of a LOGFONT's weight range.
    VARIANT heavy = LongValue(1001);
    DISPPARAMS heavyParams{&heavy, &named, 1, 1};
    EXPECT_EQ(font->Invoke(DISPID_FONT_WEIGHT, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &heavyParams,
                           nullptr, nullptr, nullptr),
              E_INVALIDARG);
    // Neither refused put may have changed the font.
    EXPECT_EQ(FontText(font.get()), before);
}

}  // namespace
}  // namespace tamsel::test
