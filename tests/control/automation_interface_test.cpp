// IQuirlet_V2 as a container sees it: the description against the IDL file, the virtual
// table's order, properties through the virtual table and late-bound through IDispatch.
#include "control/font_object.h"
#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "control/quirlet_v2.h"
#include "control/type_information.h"
#include "platform/com/com_ptr.h"
#include "tests/control/recording_commands.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <regex>

namespace tamsel::test {
namespace {

using control::TQuirlet_V2;

// Each test gets a fresh control made over its own RecordingCommands, and late-bound calls are
// made through Get, Put and IdOf.
class AutomationInterface : public ::testing::Test {
protected:
    void SetUp() override {
        // Attach adopts the reference Create hands back, so releasing control_ ends the object.
        control_ = com::ComPtr<IQuirlet_V2>::Attach(static_cast<IQuirlet_V2*>(TQuirlet_V2::Create(commands_)));
    }
    // The downcast holds because control_ always points at the object Create made.
    TQuirlet_V2& Control() { return *static_cast<TQuirlet_V2*>(control_.get()); }

    DISPID IdOf(const std::string& name) {
        // The name is widened one char at a time, which is only correct for ASCII names.
        std::u16string wide(name.begin(), name.end());
        LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(wide.data())};
        DISPID id = 0;
        EXPECT_EQ(control_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
        return id;
    }
    HRESULT Get(DISPID id, VARIANT& out) {
        // The out variant is initialised first, so a caller can clear it even when Invoke fails.
        VariantInit(&out);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        return control_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &out, nullptr, nullptr);
    }
    HRESULT Put(DISPID id, VARIANT value, UINT* argError = nullptr, EXCEPINFO* exception = nullptr) {
        // A property put must pass its one argument named DISPID_PROPERTYPUT, or IDispatch rejects
        // it.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        return control_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, exception, argError);
    }

    ScopedHome home;
    RecordingCommands commands_;
    // control_ is declared last, so it is released before commands_ and home are destroyed.
    com::ComPtr<IQuirlet_V2> control_;
};

VARIANT I4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

// --- the description against Plovana_v2.idl ---------------------------------------------

struct IdlMethod {
    std::string kind, name, type;
    DISPID id;
    bool hidden;
};

std::string IdlText() { return ReadFile(std::string(TAMSEL_SOURCE_DIR) + "/control/Plovana_v2.idl"); }

// Returns the text from the first '{' after opening up to, but not including, the next "};", which
// is one IDL block body.
std::string Block(const std::string& text, const std::string& opening) {
    const auto start = text.find(opening);
    EXPECT_NE(start, std::string::npos) << opening;
    const auto open = text.find('{', start);
    return text.substr(open, text.find("};", open) - open);
}

// Maps each property type to its IDL spelling; an unlisted value gives "", which no parsed type
// equals.
const char* TypeName(control::PropertyType type) {
    using control::PropertyType;
    switch (type) {
    case PropertyType::Bool: return "VARIANT_BOOL";
    case PropertyType::Long: return "long";
    case PropertyType::String: return "BSTR";
    case PropertyType::Color: return "OLE_COLOR";
    case PropertyType::Font: return "IFontDisp*";
    case PropertyType::BorderStyle: return "TxActiveFormBorderStyle";
    case PropertyType::PrintScale: return "TxPrintScale";
    case PropertyType::PopupMode: return "TxPopupMode";
    }
    return "";
}

TEST(TypeLibraryDescription, InterfaceMethodsMatchTheIdlInOrder) {
    const std::string body = Block(IdlText(), "interface IQuirlet_V2 : IDispatch");
    // For "[propget, id(-518)] HRESULT Caption([out, retval] BSTR* Value);" the groups are kind
    // propget, id -518, hidden unmatched, name Caption and type BSTR*, which the pop_back below
    // turns into BSTR.
    const std::regex method(R"(\[(propget|propput|propputref), id\((-?\d+)\)(, hidden)?\]\s*HRESULT (\w+)\(\[[^\]]*\] (\w+\**) Value\);)");
    std::vector<IdlMethod> idl;
    for (std::sregex_iterator it(body.begin(), body.end(), method), end; it != end; ++it) {
        std::string type = (*it)[5];
        if ((*it)[1] == "propget")  // the get's out pointer is one level more than the type
            type.pop_back();
        idl.push_back({(*it)[1], (*it)[4], type, std::stoi((*it)[2]), (*it)[3].matched});
    }
    // 55 accessors are expected, which is the same count the virtual-table test checks.
    ASSERT_EQ(idl.size(), 55u);

    std::vector<std::string> idlOrder;
    for (const auto& m : idl)
        idlOrder.push_back((m.kind == "propget" ? "get_" : m.kind == "propput" ? "put_" : "putref_") + m.name);
    // The IDL's declaration order must equal the control's virtual-table order, because a
    // vtable-bound caller uses slots, not names.
    EXPECT_EQ(idlOrder, control::QuirletVtableMethods());

    // A get and its put share one dispid, so each property is checked once per accessor.
    for (const auto& m : idl) {
        const auto* property = control::FindProperty(m.id);
        ASSERT_NE(property, nullptr) << m.name;
        EXPECT_EQ(property->name, m.name);
        EXPECT_EQ(property->hidden, m.hidden) << m.name;
        EXPECT_EQ(std::string(TypeName(property->type)), m.type) << m.name;
    }
}

TEST(TypeLibraryDescription, EventsHelpStringsAndIdentitiesMatchTheIdl) {
    const std::string idl = IdlText();
    // The trailing newline selects the declaration, not the "dispinterface IQuirlet_V2Events;"
    // line inside the coclass.
    const std::string events = Block(idl, "dispinterface IQuirlet_V2Events\n");
    const std::regex event(R"(\[id\((\d+)\)\]\s*void (\w+)\(([^)]*)\);)");
    std::vector<std::pair<std::string, DISPID>> found;
    for (std::sregex_iterator it(events.begin(), events.end(), event), end; it != end; ++it) {
        // OnKeyPress is the only event with a parameter; every other event must take void.
        found.emplace_back((*it)[2], std::stoi((*it)[1]));
        if ((*it)[2] == "OnKeyPress")
            EXPECT_EQ((*it)[3], "[in, out] short* Key");
        else
            EXPECT_EQ((*it)[3], "void");
    }
    // Events are compared by position, so both their order and their dispids must match the
    // description.
    ASSERT_EQ(found.size(), control::kQuirletEvents.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].first, control::kQuirletEvents[i].name);
        EXPECT_EQ(found[i].second, control::kQuirletEvents[i].dispid);
    }

    const auto uuid = [&](const GUID& guid) {
        const std::string text = com::GuidToString(guid);
        // Drops the first and last characters of the string form to get the bare text used inside
        // uuid(...).
        return "uuid(" + text.substr(1, text.size() - 2) + ")";
    };
    // The fragments include newlines and indentation, so the IDL must keep this exact layout to
    // pass.
    for (const std::string& expected :
         {uuid(LIBID_Plovana_v2) + ",\n  version(1.0),\n  lcid(1033),\n  helpstring(\"Plovana_v2 Library\"),\n  control\n]\nlibrary Plovana_v2",
          uuid(IID_IQuirlet_V2) + ",\n    version(1.0),\n    helpstring(\"Dispatch-Interface für Quirlet_V2-Element\"),\n    dual,\n    oleautomation\n  ]\n  interface IQuirlet_V2 : IDispatch",
          uuid(DIID_IQuirlet_V2Events) + ",\n    helpstring(\"Ereignis-Interface für Quirlet_V2-Element\")\n  ]\n  dispinterface IQuirlet_V2Events",
          uuid(CLSID_Quirlet_V2) + ",\n    version(1.0),\n    helpstring(\"Quirlet_V2 Element\"),\n    control\n  ]\n  coclass Quirlet_V2",
          std::string("[default] interface IQuirlet_V2;\n    [default, source] dispinterface IQuirlet_V2Events;"),
          uuid(GUID_TxActiveFormBorderStyle) + ", version(1.0)]\n  enum TxActiveFormBorderStyle\n  {\n    afbNone = 0,\n    afbSingle = 1,\n    afbSunken = 2,\n    afbRaised = 3\n  }",
          uuid(GUID_TxPrintScale) + ", version(1.0)]\n  enum TxPrintScale\n  {\n    poNone = 0,\n    poProportional = 1,\n    poPrintToFit = 2\n  }",
          uuid(GUID_TxMouseButton) + ", version(1.0)]\n  enum TxMouseButton\n  {\n    mbLeft = 0,\n    mbRight = 1,\n    mbMiddle = 2\n  }",
          uuid(GUID_TxPopupMode) + ", version(1.0)]\n  enum TxPopupMode\n  {\n    pmNone = 0,\n    pmAuto = 1,\n    pmExplicit = 2\n  }"})
        EXPECT_NE(idl.find(expected), std::string::npos) << expected;
    EXPECT_EQ(control::kInterfaceHelp, "Dispatch-Interface für Quirlet_V2-Element");
    EXPECT_EQ(control::kEventsHelp, "Ereignis-Interface für Quirlet_V2-Element");
    EXPECT_EQ(afbRaised, 3);
    EXPECT_EQ(poPrintToFit, 2);
    EXPECT_EQ(mbMiddle, 2);
    EXPECT_EQ(pmExplicit, 2);
}

// --- the virtual table ----------------------------------------------------------------

// Records which method a slot of the virtual table reaches.
class SlotProbe final : public IQuirlet_V2 {
public:
    std::string called;
    // AddRef and Release return a constant, so the probe can live on the stack with no reference
    // counting.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
// Each generated accessor records its own name and returns S_OK, so the test can see which method
// a slot reached.
#define PROBE_GET(name, T) \
    HRESULT STDMETHODCALLTYPE get_##name(T*) override { called = "get_" #name; return S_OK; }
#define PROBE_PUT(name, T) \
    HRESULT STDMETHODCALLTYPE put_##name(T) override { called = "put_" #name; return S_OK; }
#define PROBE_RW(name, T) PROBE_GET(name, T) PROBE_PUT(name, T)
    // The order of these overrides does not set the table; each override fills the slot
    // IQuirlet_V2's declaration gives it.
    PROBE_RW(Visible, VARIANT_BOOL) PROBE_RW(AutoScroll, VARIANT_BOOL) PROBE_RW(AutoSize, VARIANT_BOOL)
    PROBE_RW(AxBorderStyle, TxActiveFormBorderStyle) PROBE_RW(Caption, BSTR) PROBE_RW(Color, OLE_COLOR)
    PROBE_RW(Font, IFontDisp*)
    HRESULT STDMETHODCALLTYPE putref_Font(IFontDisp*) override { called = "putref_Font"; return S_OK; }
    PROBE_RW(KeyPreview, VARIANT_BOOL) PROBE_RW(PixelsPerInch, LONG) PROBE_RW(PrintScale, TxPrintScale)
    PROBE_RW(Scaled, VARIANT_BOOL) PROBE_GET(Active, VARIANT_BOOL) PROBE_RW(DropTarget, VARIANT_BOOL)
    PROBE_RW(HelpFile, BSTR) PROBE_RW(PopupMode, TxPopupMode) PROBE_RW(ScreenSnap, VARIANT_BOOL)
    PROBE_RW(SnapBuffer, LONG) PROBE_RW(DockSite, VARIANT_BOOL) PROBE_RW(DoubleBuffered, VARIANT_BOOL)
    PROBE_GET(AlignDisabled, VARIANT_BOOL) PROBE_GET(MouseInClient, VARIANT_BOOL)
    PROBE_GET(VisibleDockClientCount, LONG) PROBE_RW(ParentDoubleBuffered, VARIANT_BOOL)
    PROBE_RW(UseDockManager, VARIANT_BOOL) PROBE_RW(Enabled, VARIANT_BOOL) PROBE_GET(ExplicitLeft, LONG)
    PROBE_GET(ExplicitTop, LONG) PROBE_GET(ExplicitWidth, LONG) PROBE_GET(ExplicitHeight, LONG)
    PROBE_RW(AlignWithMargins, VARIANT_BOOL) PROBE_RW(ParentCustomHint, VARIANT_BOOL)
#undef PROBE_GET
#undef PROBE_PUT
#undef PROBE_RW
};

TEST(QuirletVirtualTable, SlotsFollowTheDescriptionAfterIDispatch) {
    SlotProbe probe;
    void* const* table = nullptr;
    // The object's first word is its virtual-table pointer.
    std::memcpy(&table, static_cast<const void*>(static_cast<IQuirlet_V2*>(&probe)), sizeof table);
    const auto methods = control::QuirletVtableMethods();
    ASSERT_EQ(methods.size(), 55u);
    // The probes write nothing, so the zeroed scratch is just a valid pointer to pass as each
    // method's single argument.
    std::uint64_t scratch[4] = {};
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Every method takes one word-sized argument; a pointer to scratch fits all of them.
        using Slot = HRESULT (*)(IQuirlet_V2*, void*);
        Slot slot = nullptr;
        // IUnknown's three methods and IDispatch's four come first, so IQuirlet_V2's first
        // accessor is slot 7.
        std::memcpy(&slot, &table[7 + i], sizeof slot);
        probe.called.clear();
        slot(&probe, scratch);
        EXPECT_EQ(probe.called, methods[i]) << "slot " << 7 + i;
    }
}

TEST(QuirletVirtualTable, EachDescribedAccessorCallsItsOwnMethod) {
    SlotProbe probe;
    for (const auto& property : control::QuirletProperties()) {
        VARIANT out;
        VariantInit(&out);
        probe.called.clear();
        // Checks that the description's function pointers reach the right method, independent of
        // the table order.
        property.get(probe, out);
        EXPECT_EQ(probe.called, "get_" + std::string(property.name));
        VariantClear(&out);
        // Font and String puts are left out, so only puts that can take the integer variant I4(1)
        // are driven.
        if (property.put != nullptr && property.type != control::PropertyType::Font &&
            property.type != control::PropertyType::String) {
            probe.called.clear();
            property.put(probe, I4(1));
            EXPECT_EQ(probe.called, "put_" + std::string(property.name));
        }
    }
}

// --- properties ---------------------------------------------------------------------------

TEST_F(AutomationInterface, DesignValuesThroughTheVirtualTable) {
    com::UniqueBstr caption;
    ASSERT_EQ(control_->get_Caption(caption.put()), S_OK);
    EXPECT_EQ(caption.Utf8(), "Quirlet_V2");
    OLE_COLOR color = 0;
    ASSERT_EQ(control_->get_Color(&color), S_OK);
    EXPECT_EQ(color, 0x8000000Fu);  // clBtnFace
    TxActiveFormBorderStyle border = afbNone;
    ASSERT_EQ(control_->get_AxBorderStyle(&border), S_OK);
    EXPECT_EQ(border, afbRaised);
    LONG ppi = 0;
    ASSERT_EQ(control_->get_PixelsPerInch(&ppi), S_OK);
    EXPECT_EQ(ppi, 96);
    VARIANT_BOOL enabled = 0, visible = -1;
    ASSERT_EQ(control_->get_Enabled(&enabled), S_OK);
    ASSERT_EQ(control_->get_Visible(&visible), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(visible, VARIANT_TRUE) << "the design shows the form";
    // The form font is 8-point Tahoma; at 96 pixels per inch 8 * 96 / 72 is about 10.67, which
    // rounds to a character height of -11.
    EXPECT_EQ(Control().Properties().Font->Height(96), -11);
    EXPECT_EQ(Control().Properties().Font->name, "Tahoma");
}

TEST_F(AutomationInterface, BooleansTakeAnyNonZeroAsTrueAndReadAsMinusOne) {
    // The list ends with 0, so the last pass also checks that false reads back as VARIANT_FALSE.
    for (VARIANT_BOOL given : {VARIANT_BOOL{1}, VARIANT_BOOL{-1}, VARIANT_BOOL{2}, VARIANT_BOOL{0}}) {
        ASSERT_EQ(control_->put_Visible(given), S_OK);
        // read starts at 5, so a get that writes nothing cannot pass.
        VARIANT_BOOL read = 5;
        ASSERT_EQ(control_->get_Visible(&read), S_OK);
        EXPECT_EQ(read, given ? VARIANT_TRUE : VARIANT_FALSE) << given;
        EXPECT_EQ(Control().Properties().Visible, given != 0);
    }
}

TEST_F(AutomationInterface, GuardedAccessorsFailCleanly) {
    EXPECT_EQ(control_->get_Caption(nullptr), E_POINTER);
    // 7 lies outside afbNone through afbRaised, so the put is refused and the value stays
    // afbRaised, as checked next.
    EXPECT_EQ(control_->put_AxBorderStyle(static_cast<TxActiveFormBorderStyle>(7)), E_INVALIDARG);
    TxActiveFormBorderStyle border = afbNone;
    ASSERT_EQ(control_->get_AxBorderStyle(&border), S_OK);
    EXPECT_EQ(border, afbRaised);
    EXPECT_EQ(control_->put_Font(nullptr), E_POINTER);
    com::ComPtr<IErrorInfo> info;
    // The error information set by the failing put_Font is read back to check its source name.
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::UniqueBstr source;
    info->GetSource(source.put());
    EXPECT_EQ(source.Utf8(), "Plovana_v2.Quirlet_V2");
}

TEST_F(AutomationInterface, FontObjectMirrorsTheFormFont) {
    com::ComPtr<IFontDisp> font;
    ASSERT_EQ(control_->get_Font(font.put()), S_OK);
    DISPID named = DISPID_PROPERTYPUT;
    VARIANT bold;
    VariantInit(&bold);
    bold.vt = VT_BOOL;
    bold.boolVal = VARIANT_TRUE;
    DISPPARAMS put{&bold, &named, 1, 1};
    ASSERT_EQ(font->Invoke(kFontBold, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    // Setting Bold on the font object shows up in the form's font as weight 700.
    EXPECT_EQ(Control().Properties().Font->weight, 700);

    // A font of another control copies into this form's font, attributes and all.
    RecordingCommands otherCommands;
    auto other = com::ComPtr<IQuirlet_V2>::Attach(static_cast<IQuirlet_V2*>(TQuirlet_V2::Create(otherCommands)));
    com::ComPtr<IFontDisp> otherFont;
    ASSERT_EQ(other->get_Font(otherFont.put()), S_OK);
    VARIANT size;
    VariantInit(&size);
    size.vt = VT_I4;
    size.lVal = 12;
    put.rgvarg = &size;
    ASSERT_EQ(otherFont->Invoke(kFontSize, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(control_->putref_Font(otherFont.get()), S_OK);
    // Sizes are in ten-thousandths of a point, so 12 points is 120000; the weight is 400 because
    // the other font was never made bold, and 12 * 96 / 72 gives height -16.
    EXPECT_EQ(Control().Properties().Font->size, 120000);
    EXPECT_EQ(Control().Properties().Font->weight, 400);
    EXPECT_EQ(Control().Properties().Font->Height(96), -16);
    // The font handed out earlier still shows the form's font.
    VARIANT read;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(font->Invoke(kFontSize, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &read, nullptr, nullptr), S_OK);
    // The font's Size is read as a CY, whose 64-bit value uses the same ten-thousandth scale, so
    // 12 points read back as 120000.
    EXPECT_EQ(read.llVal, 120000);
}

// A size of 0 is no font; the smallest positive size (a ten-thousandth of a point) is one.
TEST_F(AutomationInterface, FontSizeTakesTheSmallestPositiveSizeNotZero) {
    com::ComPtr<IFontDisp> font;
    ASSERT_EQ(control_->get_Font(font.put()), S_OK);
    const struct {
        double points;
        HRESULT expected;
        std::int64_t size;  // the form's font size after the put
    } cases[] = {
        {0.0, E_INVALIDARG, 8 * control::FormFont::kSizeUnit},
        {0.0001, S_OK, 1},
        {0.0, E_INVALIDARG, 1},
    };
    // Zero is refused first while the size is the 8-point default, then again after the size is 1;
    // both times the size stays as it was.
    for (const auto& c : cases) {
        VARIANT size;
        VariantInit(&size);
        size.vt = VT_R8;
        size.dblVal = c.points;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS put{&size, &named, 1, 1};
        EXPECT_EQ(font->Invoke(kFontSize, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), c.expected)
            << c.points;
        EXPECT_EQ(Control().Properties().Font->size, c.size) << c.points;
    }
}

// --- late binding -------------------------------------------------------------------------

TEST_F(AutomationInterface, NamesGiveTheDispidsOfTheTable) {
    for (const auto& property : control::QuirletProperties())
        EXPECT_EQ(IdOf(std::string(property.name)), property.dispid);
    // "caption" matches Caption, dispid -518, without regard to case.
    EXPECT_EQ(IdOf("caption"), -518);  // without regard to case
    std::u16string unknown = u"Nope";
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(unknown.data())};
    DISPID id = 0;
    EXPECT_EQ(control_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // An unknown name also sets its dispid to DISPID_UNKNOWN.
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(AutomationInterface, LateBoundGetAndPut) {
    VARIANT value;
    ASSERT_EQ(Get(-518, value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(com::Utf8FromBstr(value.bstrVal), "Quirlet_V2");
    VariantClear(&value);

    // The I4 value 1 is converted to the property's boolean, which reads back as VT_BOOL true.
    ASSERT_EQ(Put(201, I4(1)), S_OK);
    ASSERT_EQ(Get(201, value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);

    ASSERT_EQ(Put(204, I4(afbSunken)), S_OK);
    ASSERT_EQ(Get(204, value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, afbSunken);

    ASSERT_EQ(Get(-501, value), S_OK);
    // The colour property comes back as an unsigned 32-bit variant.
    EXPECT_EQ(value.vt, VT_UI4);

    ASSERT_EQ(Get(-512, value), S_OK);
    EXPECT_EQ(value.vt, VT_DISPATCH);
    VariantClear(&value);

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    com::UniqueBstr caption = com::UniqueBstr::FromUtf8("Neu");
    text.bstrVal = caption.get();
    ASSERT_EQ(Put(-518, text), S_OK);
    EXPECT_EQ(Control().Properties().Caption, "Neu");
}

// A colour as a script passes it: a system colour as Visual Basic writes it (&H8000000F, a
// negative number) or as a script's number above 2^31 - 1; the last system colour index is 30.
TEST_F(AutomationInterface, ColorTakesSystemColoursSignedOrUnsigned) {
    // r8 builds a double variant, the number type a script passes.
    const auto r8 = [](double v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_R8;
        x.dblVal = v;
        return x;
    };
    const struct {
        const char* what;
        VARIANT value;
        std::optional<OLE_COLOR> taken;  // none: refused, the colour unchanged
    } cases[] = {
        {"2147483663 (0x8000000F) as a script's number", r8(2147483663.0), 0x8000000Fu},
        {"-2147483633 (&H8000000F) as Visual Basic's", r8(-2147483633.0), 0x8000000Fu},
        {"0x8000001E, the last system colour", I4(static_cast<LONG>(0x8000001Eu)), 0x8000001Eu},
        {"2147483679 (0x8000001F) as a script's number", r8(2147483679.0), std::nullopt},
        {"0x8000001F, after the last system colour", I4(static_cast<LONG>(0x8000001Fu)), std::nullopt},
        {"4294967296 (2^32)", r8(4294967296.0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The colour is reset before each case, so a refused put can be recognised by 0x00123456
        // remaining.
        ASSERT_EQ(Put(-501, I4(0x00123456)), S_OK);
        const HRESULT hr = Put(-501, c.value);
        EXPECT_EQ(SUCCEEDED(hr), c.taken.has_value()) << std::hex << hr;
        EXPECT_EQ(Control().Properties().Color, c.taken.value_or(0x00123456u));
    }
}

TEST_F(AutomationInterface, LateBoundErrors) {
    VARIANT value;
    EXPECT_EQ(Get(999, value), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Put(209, I4(1)), DISP_E_MEMBERNOTFOUND);  // Active is read-only

    UINT argError = 7;
    VARIANT object;
    VariantInit(&object);
    object.vt = VT_DISPATCH;
    object.pdispVal = nullptr;
    EXPECT_EQ(Put(201, object, &argError), DISP_E_TYPEMISMATCH);
    // argError gets 0, the index of the one argument that failed to convert.
    EXPECT_EQ(argError, 0u);

    DISPPARAMS twoArgs{nullptr, nullptr, 0, 0};
    VARIANT args[2] = {I4(1), I4(2)};
    DISPID named = DISPID_PROPERTYPUT;
    twoArgs = {args, &named, 2, 1};
    EXPECT_EQ(control_->Invoke(201, IID_NULL, 0, DISPATCH_PROPERTYPUT, &twoArgs, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // Without the named DISPID_PROPERTYPUT argument, the put reports its parameter as not found.
    DISPPARAMS unnamed{args, nullptr, 1, 0};
    EXPECT_EQ(control_->Invoke(201, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    DISPPARAMS getWithArg{args, nullptr, 1, 0};
    EXPECT_EQ(control_->Invoke(201, IID_NULL, 0, DISPATCH_PROPERTYGET, &getWithArg, &value, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Put(-514, I4(1)), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Invoke's riid must be IID_NULL; any other interface ID is refused.
    EXPECT_EQ(control_->Invoke(201, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);

    // A failing method comes back as an exception with its status and message.
    EXCEPINFO exception{};
    // When the caller passes an EXCEPINFO, the method's E_INVALIDARG comes back as
    // DISP_E_EXCEPTION, with the status in scode.
    EXPECT_EQ(Put(204, I4(9), nullptr, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(com::Utf8FromBstr(exception.bstrSource), "Plovana_v2.Quirlet_V2");
    // The caller owns the strings in EXCEPINFO and must free them.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
}

TEST_F(AutomationInterface, InterfacesOfOneObject) {
    com::ComPtr<IUnknown> identity;
    ASSERT_EQ(control_->QueryInterface(IID_IUnknown, identity.put_void()), S_OK);
    com::ComPtr<IDispatch> dispatch;
    ASSERT_EQ(control_->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
    // IQuirlet_V2 is dual and derives from IDispatch, so both queries give the same pointer.
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(control_.get()));  // IDispatch is IQuirlet_V2
    for (const IID* iid : {&IID_IQuirlet_V2, &IID_IHostAddin, &IID_IHostFormAddin, &IID_IConnectionPointContainer,
                           &IID_IProvideClassInfo, &IID_ISupportErrorInfo}) {
        com::ComPtr<IUnknown> part, back;
        ASSERT_EQ(control_->QueryInterface(*iid, part.put_void()), S_OK);
        // COM identity: the IUnknown reached from any interface must be the same pointer.
        ASSERT_EQ(part->QueryInterface(IID_IUnknown, back.put_void()), S_OK);
        EXPECT_EQ(back.get(), identity.get());
    }
    com::ComPtr<IUnknown> none;
    EXPECT_EQ(control_->QueryInterface(IID_IClassFactory, none.put_void()), E_NOINTERFACE);

    com::ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(control_.As(IID_ISupportErrorInfo, support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQuirlet_V2), S_OK);
    // S_FALSE means the object does not supply error information for that interface.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IClassFactory), S_FALSE);

    // The host interfaces' IDispatch answers with IQuirlet_V2's type information.
    com::ComPtr<IHostAddin> addin;
    ASSERT_EQ(control_.As(IID_IHostAddin, addin), S_OK);
    UINT count = 0;
    ASSERT_EQ(addin->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    com::ComPtr<ITypeInfo> info;
    ASSERT_EQ(addin->GetTypeInfo(0, 0, info.put()), S_OK);
    // The static_cast relies on the control's type information being a DescribedTypeInfo.
    EXPECT_EQ(static_cast<control::DescribedTypeInfo*>(info.get())->Guid(), IID_IQuirlet_V2);
    std::u16string name = u"Caption";
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data())};
    DISPID id = 0;
    ASSERT_EQ(addin->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, -518);
    com::ComPtr<IProvideClassInfo> classInfo;
    ASSERT_EQ(control_.As(IID_IProvideClassInfo, classInfo), S_OK);
    ASSERT_EQ(classInfo->GetClassInfo(info.put()), S_OK);
    EXPECT_EQ(static_cast<control::DescribedTypeInfo*>(info.get())->Guid(), CLSID_Quirlet_V2);
}

}  // namespace
}  // namespace tamsel::test
