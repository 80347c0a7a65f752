// The Font property's object as containers and property browsers meet it: it answers IFontDisp,
// IFont and IPersistStream as the system's standard font object does, and behind IFont and
// IPersistStream stands one made by OleCreateFontIndirect. The attributes agree through every
// way in, each put keeps the form font's rules, a font saved and loaded through IPersistStream
// comes back equal, and the module's unload rule holds. The system's font object answers the
// face it found for a name: where the system reads names back, the tests use faces this Wine
// prefix has (DejaVu, from the machine's fonts).
#include "control/class_factory.h"
#include "platform/ports/text.h"
#include "tests/activex/test_container.h"

#include <functional>
#include <string>

namespace tamsel::test {
namespace {

// Every attribute of a font, read through IFont.
struct FontState {
    std::wstring name;
    LONGLONG size = 0;
    BOOL bold = FALSE, italic = FALSE, underline = FALSE, strikethrough = FALSE;
    SHORT weight = 0, charset = 0;
    bool operator==(const FontState&) const = default;
    friend void PrintTo(const FontState& s, std::ostream* out) {
        *out << std::string(s.name.begin(), s.name.end()) << ' ' << s.size << " bold " << s.bold << " italic "
             << s.italic << " underline " << s.underline << " strike " << s.strikethrough << " weight " << s.weight
             << " charset " << s.charset;
    }
};

FontState ReadIFont(IFont& font) {
    FontState s;
    BSTR name = nullptr;
    EXPECT_EQ(font.get_Name(&name), S_OK);
    s.name = name != nullptr ? name : L"";
    SysFreeString(name);
    CY size{};
    EXPECT_EQ(font.get_Size(&size), S_OK);
    s.size = size.int64;
    EXPECT_EQ(font.get_Bold(&s.bold), S_OK);
    EXPECT_EQ(font.get_Italic(&s.italic), S_OK);
    EXPECT_EQ(font.get_Underline(&s.underline), S_OK);
    EXPECT_EQ(font.get_Strikethrough(&s.strikethrough), S_OK);
    EXPECT_EQ(font.get_Weight(&s.weight), S_OK);
    EXPECT_EQ(font.get_Charset(&s.charset), S_OK);
    return s;
}

// The same through IFontDisp's IDispatch, as a script reads it.
FontState ReadIFontDisp(IDispatch& font) {
    const auto get = [&](DISPID member, VARTYPE type) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(font.Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
        EXPECT_EQ(VariantChangeType(&value, &value, 0, type), S_OK);
        return value;
    };
    FontState s;
    VARIANT name = get(DISPID_FONT_NAME, VT_BSTR);
    s.name = name.bstrVal;
    VariantClear(&name);
    s.size = get(DISPID_FONT_SIZE, VT_CY).cyVal.int64;
    s.bold = get(DISPID_FONT_BOLD, VT_BOOL).boolVal != VARIANT_FALSE;
    s.italic = get(DISPID_FONT_ITALIC, VT_BOOL).boolVal != VARIANT_FALSE;
    s.underline = get(DISPID_FONT_UNDER, VT_BOOL).boolVal != VARIANT_FALSE;
    s.strikethrough = get(DISPID_FONT_STRIKE, VT_BOOL).boolVal != VARIANT_FALSE;
    s.weight = get(DISPID_FONT_WEIGHT, VT_I2).iVal;
    s.charset = get(DISPID_FONT_CHARSET, VT_I2).iVal;
    return s;
}

// The form's own font, which the record saves and the window uses.
FontState FormsFont(const ComPtr<IUnknown>& control) {
    const control::FormFont& f = *ControlObject(control).Properties().Font;
    const std::u16string wide = port::Utf8ToUtf16(f.name);
    return {std::wstring(wide.begin(), wide.end()), f.size, f.Bold(), f.italic, f.underline, f.strikethrough,
            f.weight, f.charset};
}

HRESULT PutDisp(IDispatch& font, DISPID member, VARIANT value) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    const HRESULT hr = font.Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    VariantClear(&value);
    return hr;
}

class FontObject : public ::testing::Test {
protected:
    void SetUp() override {
        control_ = CreateControl(commands_);
        ASSERT_EQ(As<IQuirlet_V2>(control_, IID_IQuirlet_V2)->get_Font(disp_.put()), S_OK);
        // As a container asks: QueryInterface on the object the property gave.
        ASSERT_EQ(disp_->QueryInterface(IID_IFont, font_.put_void()), S_OK);
    }
    HookedCommands commands_;
    ComPtr<IUnknown> control_;
    ComPtr<IFontDisp> disp_;
    ComPtr<IFont> font_;
};

TEST_F(FontObject, AnswersTheStandardFontsInterfacesWithOneIdentity) {
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(font_->QueryInterface(IID_IPersistStream, persist.put_void()), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_StdFont));
    ComPtr<IUnknown> a, b, c;
    ASSERT_EQ(disp_->QueryInterface(IID_IUnknown, a.put_void()), S_OK);
    ASSERT_EQ(font_->QueryInterface(IID_IUnknown, b.put_void()), S_OK);
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, c.put_void()), S_OK);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(b.get(), c.get());
    ComPtr<IFontDisp> back;
    EXPECT_EQ(font_->QueryInterface(IID_IFontDisp, back.put_void()), S_OK);
    // The system's font stands behind it: it gives a font handle.
    HFONT handle = nullptr;
    EXPECT_EQ(font_->get_hFont(&handle), S_OK);
    EXPECT_NE(handle, nullptr);
}

TEST_F(FontObject, AttributesAgreeThroughIFontDispIFontAndTheForm) {
    const FontState design{L"Tahoma", 80000, FALSE, FALSE, FALSE, FALSE, 400, 1};
    EXPECT_EQ(ReadIFont(*font_.get()), design);
    EXPECT_EQ(ReadIFontDisp(*disp_.get()), design);

    // Through IFontDisp, as a script sets it.
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(L"Arial");
    ASSERT_EQ(PutDisp(*disp_.get(), DISPID_FONT_NAME, v), S_OK);
    v.vt = VT_CY;
    v.cyVal.int64 = 125000;
    ASSERT_EQ(PutDisp(*disp_.get(), DISPID_FONT_SIZE, v), S_OK);
    for (DISPID flag : {DISPID_FONT_BOLD, DISPID_FONT_ITALIC, DISPID_FONT_UNDER, DISPID_FONT_STRIKE}) {
        v.vt = VT_BOOL;
        v.boolVal = VARIANT_TRUE;
        ASSERT_EQ(PutDisp(*disp_.get(), flag, v), S_OK);
    }
    v.vt = VT_I2;
    v.iVal = 0;
    ASSERT_EQ(PutDisp(*disp_.get(), DISPID_FONT_CHARSET, v), S_OK);
    const FontState scripted{L"Arial", 125000, TRUE, TRUE, TRUE, TRUE, 700, 0};
    EXPECT_EQ(ReadIFont(*font_.get()), scripted);
    EXPECT_EQ(FormsFont(control_), scripted);

    // Through IFont, as a property browser sets it.
    BSTR name = SysAllocString(L"Verdana");
    EXPECT_EQ(font_->put_Name(name), S_OK);
    SysFreeString(name);
    CY size;
    size.int64 = 95000;
    EXPECT_EQ(font_->put_Size(size), S_OK);
    EXPECT_EQ(font_->put_Italic(FALSE), S_OK);
    EXPECT_EQ(font_->put_Underline(FALSE), S_OK);
    EXPECT_EQ(font_->put_Strikethrough(FALSE), S_OK);
    EXPECT_EQ(font_->put_Weight(300), S_OK);
    EXPECT_EQ(font_->put_Charset(238), S_OK);
    const FontState browsed{L"Verdana", 95000, FALSE, FALSE, FALSE, FALSE, 300, 238};
    EXPECT_EQ(ReadIFontDisp(*disp_.get()), browsed);
    EXPECT_EQ(FormsFont(control_), browsed);
    EXPECT_EQ(font_->put_Bold(TRUE), S_OK);
    EXPECT_EQ(ReadIFontDisp(*disp_.get()).weight, 700);

    // A font put on the control shows through the object already handed out, system side too.
    ComPtr<IFont> clone;
    ASSERT_EQ(font_->Clone(clone.put()), S_OK);
    EXPECT_EQ(font_->IsEqual(clone.get()), S_OK);
    BSTR other = SysAllocString(L"DejaVu Sans Mono");
    ASSERT_EQ(clone->put_Name(other), S_OK);
    SysFreeString(other);
    EXPECT_EQ(font_->IsEqual(clone.get()), S_FALSE);
    ComPtr<IFontDisp> cloneDisp;
    ASSERT_EQ(clone->QueryInterface(IID_IFontDisp, cloneDisp.put_void()), S_OK);
    ASSERT_EQ(As<IQuirlet_V2>(control_, IID_IQuirlet_V2)->put_Font(cloneDisp.get()), S_OK);
    EXPECT_EQ(ReadIFont(*font_.get()).name, L"DejaVu Sans Mono");
}

// Each rule at its last valid value and its first invalid one; a refused put changes nothing.
TEST_F(FontObject, IFontPutsKeepTheFormFontsRules) {
    struct Case {
        const char* what;
        std::function<HRESULT(IFont&)> put;
        HRESULT status;
    };
    const auto named = [](std::size_t length) {
        return [length](IFont& font) {
            BSTR name = SysAllocStringLen(std::wstring(length, L'A').c_str(), static_cast<UINT>(length));
            const HRESULT hr = font.put_Name(name);
            SysFreeString(name);
            return hr;
        };
    };
    const auto sized = [](LONGLONG units) {
        return [units](IFont& font) {
            CY size;
            size.int64 = units;
            return font.put_Size(size);
        };
    };
    const Case cases[] = {
        {"name of 31 characters", named(31), S_OK},
        {"name of 32 characters", named(32), E_INVALIDARG},
        {"size 10000 pt", sized(10000LL * 10000), S_OK},
        {"size just above 10000 pt", sized(10000LL * 10000 + 1), E_INVALIDARG},
        {"size 0", sized(0), E_INVALIDARG},
        {"weight 1000", [](IFont& f) { return f.put_Weight(1000); }, S_OK},
        {"weight 1001", [](IFont& f) { return f.put_Weight(1001); }, E_INVALIDARG},
        {"weight -1", [](IFont& f) { return f.put_Weight(-1); }, E_INVALIDARG},
        {"charset 255", [](IFont& f) { return f.put_Charset(255); }, S_OK},
        {"charset 256", [](IFont& f) { return f.put_Charset(256); }, E_INVALIDARG},
        {"charset -1", [](IFont& f) { return f.put_Charset(-1); }, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FontState before = ReadIFont(*font_.get());
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.put(*font_.get()), c.status);
        if (c.status == S_OK) {
            EXPECT_NE(ReadIFont(*font_.get()), before);
            continue;
        }
        EXPECT_EQ(ReadIFont(*font_.get()), before);
        EXPECT_EQ(FormsFont(control_), before);
        // With the reason, vouched for on IFont.
        ComPtr<ISupportErrorInfo> support;
        ASSERT_EQ(font_->QueryInterface(IID_ISupportErrorInfo, support.put_void()), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IFont), S_OK);
        ComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
        BSTR text = nullptr;
        info->GetDescription(&text);
        EXPECT_EQ(std::wstring(text).rfind(L"Ungültiger Eigenschaftswert für Font.", 0), 0u);
        SysFreeString(text);
    }
}

ComPtr<IStream> NewStream() {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    return stream;
}

// The whole content of a stream.
std::vector<BYTE> Bytes(IStream& stream) {
    STATSTG stat{};
    EXPECT_EQ(stream.Stat(&stat, STATFLAG_NONAME), S_OK);
    std::vector<BYTE> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    const LARGE_INTEGER start{};
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    EXPECT_EQ(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got), S_OK);
    EXPECT_EQ(got, bytes.size());
    return bytes;
}

void Rewind(IStream& stream) {
    const LARGE_INTEGER start{};
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
}

TEST_F(FontObject, SavedAndLoadedThroughIPersistStreamItComesBackEqual) {
    BSTR name = SysAllocString(L"DejaVu Sans");
    ASSERT_EQ(font_->put_Name(name), S_OK);
    SysFreeString(name);
    CY size;
    size.int64 = 113750;  // 11.375 pt: every digit the currency keeps
    ASSERT_EQ(font_->put_Size(size), S_OK);
    ASSERT_EQ(font_->put_Weight(700), S_OK);
    ASSERT_EQ(font_->put_Italic(TRUE), S_OK);
    ASSERT_EQ(font_->put_Strikethrough(TRUE), S_OK);
    ASSERT_EQ(font_->put_Charset(0), S_OK);
    const FontState saved = ReadIFont(*font_.get());

    ComPtr<IPersistStream> persist;
    ASSERT_EQ(font_->QueryInterface(IID_IPersistStream, persist.put_void()), S_OK);
    const ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);

    // Changed meanwhile, then loaded: the saved font again, in the form too.
    ASSERT_EQ(font_->put_Weight(400), S_OK);
    ASSERT_EQ(font_->put_Italic(FALSE), S_OK);
    Rewind(*stream.get());
    ASSERT_EQ(persist->Load(stream.get()), S_OK);
    EXPECT_EQ(ReadIFont(*font_.get()), saved);
    EXPECT_EQ(ReadIFontDisp(*disp_.get()), saved);
    EXPECT_EQ(FormsFont(control_), saved);

    // The record is the standard font's: the system's font reads it and writes it again byte
    // for byte. (Read back through IFont, the system's font would answer the size and face it
    // realised rather than those stored.)
    ComPtr<IPersistStream> standard;
    FONTDESC description{sizeof(FONTDESC), const_cast<LPOLESTR>(L"System"), {}, 400, 0, FALSE, FALSE, FALSE};
    ASSERT_EQ(OleCreateFontIndirect(&description, IID_IPersistStream, standard.put_void()), S_OK);
    Rewind(*stream.get());
    ASSERT_EQ(standard->Load(stream.get()), S_OK);
    const ComPtr<IStream> again = NewStream();
    ASSERT_EQ(standard->Save(again.get(), TRUE), S_OK);
    EXPECT_EQ(Bytes(*again.get()), Bytes(*stream.get()));
}

// A font the system's standard object saved loads as that font.
TEST_F(FontObject, AStandardFontsRecordLoadsAsThatFont) {
    FONTDESC description{sizeof(FONTDESC), const_cast<LPOLESTR>(L"Tahoma"), {}, 700, 238, TRUE, TRUE, FALSE};
    description.cySize.int64 = 10000LL * 10000;  // 10000 pt, the largest the form takes
    ComPtr<IPersistStream> standard;
    ASSERT_EQ(OleCreateFontIndirect(&description, IID_IPersistStream, standard.put_void()), S_OK);
    const ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(standard->Save(stream.get(), TRUE), S_OK);
    Rewind(*stream.get());
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(font_->QueryInterface(IID_IPersistStream, persist.put_void()), S_OK);
    ASSERT_EQ(persist->Load(stream.get()), S_OK);
    const FontState expected{L"Tahoma", 10000LL * 10000, TRUE, TRUE, TRUE, FALSE, 700, 238};
    EXPECT_EQ(ReadIFont(*font_.get()), expected);
    EXPECT_EQ(ReadIFontDisp(*disp_.get()), expected);
    EXPECT_EQ(FormsFont(control_), expected);
}

TEST_F(FontObject, AStreamOfAFontOutsideTheRulesIsRefusedWhole) {
    const FontState before = ReadIFont(*font_.get());
    ComPtr<IPersistStream> standard;
    FONTDESC description{sizeof(FONTDESC), const_cast<LPOLESTR>(L"DejaVu Sans"), {}, 400, 0, FALSE, FALSE, FALSE};
    description.cySize.int64 = 10001LL * 10000;  // 10001 pt
    ASSERT_EQ(OleCreateFontIndirect(&description, IID_IPersistStream, standard.put_void()), S_OK);
    const ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(standard->Save(stream.get(), TRUE), S_OK);
    Rewind(*stream.get());
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(font_->QueryInterface(IID_IPersistStream, persist.put_void()), S_OK);
    EXPECT_EQ(persist->Load(stream.get()), E_INVALIDARG);
    EXPECT_EQ(ReadIFont(*font_.get()), before);
    EXPECT_EQ(FormsFont(control_), before);
    // The system's side has the form's font again: what it saves now loads as that font.
    const ComPtr<IStream> resaved = NewStream();
    ASSERT_EQ(persist->Save(resaved.get(), TRUE), S_OK);
    Rewind(*resaved.get());
    ASSERT_EQ(persist->Load(resaved.get()), S_OK);
    EXPECT_EQ(ReadIFont(*font_.get()), before);
}

// Every object the module hands out keeps it loaded; the system's font objects are not ours.
TEST(FontObjectModule, TheFontObjectKeepsTheModuleLoadedAndTheSystemsCloneDoesNot) {
    ASSERT_EQ(control::CanUnloadNow(), S_OK);
    HookedCommands commands;
    ComPtr<IFont> font;
    ComPtr<IFont> clone;
    {
        auto control = CreateControl(commands);
        ComPtr<IFontDisp> disp;
        ASSERT_EQ(As<IQuirlet_V2>(control, IID_IQuirlet_V2)->get_Font(disp.put()), S_OK);
        ASSERT_EQ(disp->QueryInterface(IID_IFont, font.put_void()), S_OK);
        ASSERT_EQ(font->Clone(clone.put()), S_OK);
    }
    EXPECT_EQ(control::CanUnloadNow(), S_FALSE) << "the container holds the font object";
    font.reset();
    EXPECT_EQ(control::CanUnloadNow(), S_OK) << "a clone is the system's standard font";
    CY size{};
    EXPECT_EQ(clone->get_Size(&size), S_OK) << "the clone is a whole font of its own";
}

}  // namespace
}  // namespace tamsel::test
