// IQuirlet_V2 on the control: each property reads or writes the form's property of the same
// name, every get and put guarded like the host-interface methods.
#include "control/font_object.h"
#include "control/property_rules.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_error.h"

namespace tamsel::control {
namespace {

// Stores what get returns in out; out holds its empty value first, so a failure leaves that.
template <typename T, typename Get>
HRESULT Read(T* out, Get&& get) {
    // The output is cleared before anything can fail, so a failed call never leaves a caller's old
    // value in place. A null out is left for the body to report.
    if (out != nullptr)
        *out = T{};
    // The body runs under com::Guard with kErrorSource, so an exception thrown inside, such as the
    // ComError below, becomes the call's failing HRESULT.
    return com::Guard(kErrorSource, [&] {
        if (out == nullptr)
            throw com::ComError(E_POINTER, "Null pointer for the result");
        *out = get();
    });
}

// A value outside its property's rules fails the put with E_INVALIDARG and leaves the
// property as it was.
template <typename Set>
HRESULT Write(Set&& set) {
    return com::Guard(kErrorSource, [&] {
        try {
            set();
        } catch (const PropertyValueError& error) {
            // Only a refused value is mapped here, to E_INVALIDARG, and it keeps the message
            // naming the property. Other exceptions reach Guard unchanged.
            throw com::ComError(E_INVALIDARG, error.what());
        }
    });
}

// A text property's new value, checked before it is converted: a text too long to be the
// form's is refused whole.
std::string CheckedText(std::string_view property, BSTR value) {
    // A BSTR of more than 1,048,576 units is refused before any UTF-8 copy is made.
    if (SysStringLen(value) > kMaxPropertyText)
        RefuseValue(property);  // each UTF-16 unit takes a byte of UTF-8 at least
    std::string text = com::Utf8FromBstr(value);
    // Converted text can still exceed the byte limit. For example, 600,000 units of a two-byte
    // character such as é make 1,200,000 bytes, so the bytes are checked again.
    CheckText(property, text);
    return text;
}

// Automation's true is VARIANT_TRUE (-1), not 1. On the way in, the puts treat any value other
// than VARIANT_FALSE as true.
VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// An enumerated value is kept as the form's 32-bit value; one outside the enumeration is refused.
template <typename E>
LONG InRange(E value, E first, E last, std::string_view property) {
    // The value is compared as received, so any 32-bit value a caller passes, such as 7 for
    // AxBorderStyle, is refused rather than stored.
    if (value < first || value > last)
        RefuseValue(property);
    return static_cast<LONG>(value);
}

// The form's font takes the given font's attributes, all of them or none.
void CopyFont(IFontDisp* source, FormFont& target) {
    if (source == nullptr)
        throw com::ComError(E_POINTER, "No font");
    // The attributes are read and checked in a local copy, and the target is assigned only after
    // CheckFont passes. A refused font therefore leaves the form's font whole. Assigning in place
    // keeps the shared FormFont, so font objects handed out earlier see the new attributes.
    const FormFont font = ReadFontAttributes(*source);
    CheckFont(font);
    target = font;
}

}  // namespace

// get_Visible answers from Showing() rather than reading properties_.Visible back.
HRESULT TQuirlet_V2::get_Visible(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(Showing()); }); }
HRESULT TQuirlet_V2::put_Visible(VARIANT_BOOL Value) {
    return Write([&] {
        // The flag is stored before ShowVisibility runs, so the window is updated from the new
        // value.
        properties_.Visible = Value != VARIANT_FALSE;
        ShowVisibility();
    });
}
HRESULT TQuirlet_V2::get_AutoScroll(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.AutoScroll); }); }
HRESULT TQuirlet_V2::put_AutoScroll(VARIANT_BOOL Value) { return Write([&] { properties_.AutoScroll = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_AutoSize(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.AutoSize); }); }
HRESULT TQuirlet_V2::put_AutoSize(VARIANT_BOOL Value) { return Write([&] { properties_.AutoSize = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_AxBorderStyle(TxActiveFormBorderStyle* Value) { return Read(Value, [&] { return static_cast<TxActiveFormBorderStyle>(properties_.AxBorderStyle); }); }
HRESULT TQuirlet_V2::put_AxBorderStyle(TxActiveFormBorderStyle Value) { return Write([&] { properties_.AxBorderStyle = InRange(Value, afbNone, afbRaised, "AxBorderStyle"); }); }
// release hands ownership of the new BSTR to the caller, who must free it.
HRESULT TQuirlet_V2::get_Caption(BSTR* Value) { return Read(Value, [&] { return com::UniqueBstr::FromUtf8(properties_.Caption).release(); }); }
// The text is checked before the assignment, so a refused caption leaves the old one in place.
HRESULT TQuirlet_V2::put_Caption(BSTR Value) { return Write([&] { properties_.Caption = CheckedText("Caption", Value); }); }
HRESULT TQuirlet_V2::get_Color(OLE_COLOR* Value) { return Read(Value, [&] { return properties_.Color; }); }
HRESULT TQuirlet_V2::put_Color(OLE_COLOR Value) {
    return Write([&] {
        // The check comes first, so an invalid colour such as 0x80000020 (system index 32) leaves
        // Color unchanged and ShowFormChanges never runs.
        CheckColor(Value);
        properties_.Color = Value;
        ShowFormChanges();
    });
}
// Each call creates a new font object over the same shared FormFont, so a font the container holds
// follows later changes to the form's font.
HRESULT TQuirlet_V2::get_Font(IFontDisp** Value) { return Read(Value, [&] { return NewFontObject(properties_.Font); }); }
// put and putref behave the same way. A null font fails with E_POINTER, and a refused attribute
// fails with E_INVALIDARG.
HRESULT TQuirlet_V2::put_Font(IFontDisp* Value) { return Write([&] { CopyFont(Value, *properties_.Font); }); }
HRESULT TQuirlet_V2::putref_Font(IFontDisp* Value) { return Write([&] { CopyFont(Value, *properties_.Font); }); }
HRESULT TQuirlet_V2::get_KeyPreview(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.KeyPreview); }); }
HRESULT TQuirlet_V2::put_KeyPreview(VARIANT_BOOL Value) { return Write([&] { properties_.KeyPreview = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_PixelsPerInch(LONG* Value) { return Read(Value, [&] { return properties_.PixelsPerInch; }); }
HRESULT TQuirlet_V2::put_PixelsPerInch(LONG Value) {
    return Write([&] {
        // Values from 1 to 10000 are accepted; 0 or a negative value is refused.
        CheckPixelsPerInch(Value);
        properties_.PixelsPerInch = Value;
    });
}
HRESULT TQuirlet_V2::get_PrintScale(TxPrintScale* Value) { return Read(Value, [&] { return static_cast<TxPrintScale>(properties_.PrintScale); }); }
HRESULT TQuirlet_V2::put_PrintScale(TxPrintScale Value) { return Write([&] { properties_.PrintScale = InRange(Value, poNone, poPrintToFit, "PrintScale"); }); }
HRESULT TQuirlet_V2::get_Scaled(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.Scaled); }); }
HRESULT TQuirlet_V2::put_Scaled(VARIANT_BOOL Value) { return Write([&] { properties_.Scaled = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_Active(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.Active); }); }
HRESULT TQuirlet_V2::get_DropTarget(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.DropTarget); }); }
HRESULT TQuirlet_V2::put_DropTarget(VARIANT_BOOL Value) { return Write([&] { properties_.DropTarget = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_HelpFile(BSTR* Value) { return Read(Value, [&] { return com::UniqueBstr::FromUtf8(properties_.HelpFile).release(); }); }
HRESULT TQuirlet_V2::put_HelpFile(BSTR Value) { return Write([&] { properties_.HelpFile = CheckedText("HelpFile", Value); }); }
HRESULT TQuirlet_V2::get_PopupMode(TxPopupMode* Value) { return Read(Value, [&] { return static_cast<TxPopupMode>(properties_.PopupMode); }); }
HRESULT TQuirlet_V2::put_PopupMode(TxPopupMode Value) { return Write([&] { properties_.PopupMode = InRange(Value, pmNone, pmExplicit, "PopupMode"); }); }
HRESULT TQuirlet_V2::get_ScreenSnap(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.ScreenSnap); }); }
HRESULT TQuirlet_V2::put_ScreenSnap(VARIANT_BOOL Value) { return Write([&] { properties_.ScreenSnap = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_SnapBuffer(LONG* Value) { return Read(Value, [&] { return properties_.SnapBuffer; }); }
HRESULT TQuirlet_V2::put_SnapBuffer(LONG Value) {
    return Write([&] {
        // Values from 0 to 10000 are accepted, so 0 is allowed but -1 is not.
        CheckSnapBuffer(Value);
        properties_.SnapBuffer = Value;
    });
}
HRESULT TQuirlet_V2::get_DockSite(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.DockSite); }); }
HRESULT TQuirlet_V2::put_DockSite(VARIANT_BOOL Value) { return Write([&] { properties_.DockSite = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_DoubleBuffered(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.DoubleBuffered); }); }
HRESULT TQuirlet_V2::put_DoubleBuffered(VARIANT_BOOL Value) { return Write([&] { properties_.DoubleBuffered = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_AlignDisabled(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.AlignDisabled); }); }
HRESULT TQuirlet_V2::get_MouseInClient(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.MouseInClient); }); }
HRESULT TQuirlet_V2::get_VisibleDockClientCount(LONG* Value) { return Read(Value, [&] { return properties_.VisibleDockClientCount; }); }
HRESULT TQuirlet_V2::get_ParentDoubleBuffered(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.ParentDoubleBuffered); }); }
HRESULT TQuirlet_V2::put_ParentDoubleBuffered(VARIANT_BOOL Value) { return Write([&] { properties_.ParentDoubleBuffered = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_UseDockManager(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.UseDockManager); }); }
HRESULT TQuirlet_V2::put_UseDockManager(VARIANT_BOOL Value) { return Write([&] { properties_.UseDockManager = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_Enabled(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.Enabled); }); }
// Enabled, like Color, calls ShowFormChanges after storing. The other plain flags are stored
// without redrawing anything.
HRESULT TQuirlet_V2::put_Enabled(VARIANT_BOOL Value) {
    return Write([&] {
        properties_.Enabled = Value != VARIANT_FALSE;
        ShowFormChanges();
    });
}
// The Explicit values have only gets, so nothing in this file changes them. They keep the form's
// design values unless other code sets them.
HRESULT TQuirlet_V2::get_ExplicitLeft(LONG* Value) { return Read(Value, [&] { return properties_.ExplicitLeft; }); }
HRESULT TQuirlet_V2::get_ExplicitTop(LONG* Value) { return Read(Value, [&] { return properties_.ExplicitTop; }); }
HRESULT TQuirlet_V2::get_ExplicitWidth(LONG* Value) { return Read(Value, [&] { return properties_.ExplicitWidth; }); }
HRESULT TQuirlet_V2::get_ExplicitHeight(LONG* Value) { return Read(Value, [&] { return properties_.ExplicitHeight; }); }
HRESULT TQuirlet_V2::get_AlignWithMargins(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.AlignWithMargins); }); }
HRESULT TQuirlet_V2::put_AlignWithMargins(VARIANT_BOOL Value) { return Write([&] { properties_.AlignWithMargins = Value != VARIANT_FALSE; }); }
HRESULT TQuirlet_V2::get_ParentCustomHint(VARIANT_BOOL* Value) { return Read(Value, [&] { return AsVariantBool(properties_.ParentCustomHint); }); }
HRESULT TQuirlet_V2::put_ParentCustomHint(VARIANT_BOOL Value) { return Write([&] { properties_.ParentCustomHint = Value != VARIANT_FALSE; }); }

}  // namespace tamsel::control
