/*
 * Builds a table of IQuirlet_V2's 31 properties. Each entry holds a name, DISPID, type, access
 * flags and hidden flag, plus accessor functions that convert between VARIANT and the method's own
 * type and call the method through the virtual table. Get reads into a typed local and stores it
 * into the VARIANT only on success. Put converts the VARIANT into an owning holder first and calls
 * the method only if that works. Lookups scan the table by DISPID or by case-insensitive name, and
 * QuirletVtableMethods derives method names from the access flags in table order.
 */
#include "control/quirlet_description.h"

#include "control/automation_values.h"

#include <type_traits>

namespace tamsel::control {
namespace {

// The value type of a get method (T*) and of a put method (T).
template <typename Method>
struct MethodValue;
// Only a method taking a single T* matches, so Get<> compiles only for getters; the primary
// template has no definition, so any other method shape fails at compile time.
template <typename T>
struct MethodValue<HRESULT (STDMETHODCALLTYPE IQuirlet_V2::*)(T*)> {
    using Get = T;
};
template <typename T>
struct PutValue;
// Matches a method taking one T by value, which gives Put<> the put method's argument type.
template <typename T>
struct PutValue<HRESULT (STDMETHODCALLTYPE IQuirlet_V2::*)(T)> {
    using type = T;
};

// Any nonzero VARIANT_BOOL, not only VARIANT_TRUE, is stored as true.
void Store(VARIANT& out, VARIANT_BOOL value) { StoreBool(out, value != VARIANT_FALSE); }
void Store(VARIANT& out, LONG value) { StoreLong(out, value); }
void Store(VARIANT& out, OLE_COLOR value) { StoreColor(out, value); }
void Store(VARIANT& out, BSTR value) { StoreBstr(out, value); }
void Store(VARIANT& out, IFontDisp* value) { StoreDispatch(out, value); }
// Enum-typed values are stored as their number cast to LONG.
template <typename E>
    requires std::is_enum_v<E>
void Store(VARIANT& out, E value) {
    StoreLong(out, static_cast<LONG>(value));
}

template <auto Getter>
HRESULT Get(IQuirlet_V2& target, VARIANT& result) {
    using T = typename MethodValue<decltype(Getter)>::Get;
    // Value-initialised, so a getter that fails without writing leaves zero or null; the result
    // VARIANT is touched only on success.
    T value{};
    const HRESULT hr = (target.*Getter)(&value);
    if (SUCCEEDED(hr))
        Store(result, value);
    return hr;
}

// The argument converted to the put method's type, held by an owner while the call runs.
template <typename T>
struct Argument {
    // Returns nullopt when the VARIANT cannot be converted; an enum goes through LONG, and the
    // LONG is cast to the enum as is.
    static std::optional<T> From(const VARIANT& v) {
        if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
            return VariantToBool(v);
        } else if constexpr (std::is_same_v<T, OLE_COLOR>) {
            return VariantToColor(v);
        } else if constexpr (std::is_enum_v<T>) {
            const auto value = VariantToLong(v);
            return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
        } else {
            // Any other put type fails to compile here, so a new property type needs its own
            // branch or specialisation.
            static_assert(std::is_same_v<T, LONG>);
            return VariantToLong(v);
        }
    }
    static T Pass(const T& held) { return held; }
};
// These holders keep the converted string or object alive until the put method returns; Pass hands
// out the raw pointer.
template <>
struct Argument<BSTR> {
    static std::optional<com::UniqueBstr> From(const VARIANT& v) { return VariantToBstr(v); }
    static BSTR Pass(const com::UniqueBstr& held) { return held.get(); }
};
template <>
struct Argument<IFontDisp*> {
    static std::optional<com::ComPtr<IUnknown>> From(const VARIANT& v) { return VariantToObject(v, IID_IFontDisp); }
    // The downcast relies on the held pointer being the one obtained for IID_IFontDisp.
    static IFontDisp* Pass(const com::ComPtr<IUnknown>& held) { return static_cast<IFontDisp*>(held.get()); }
};

template <auto Putter>
PutOutcome Put(IQuirlet_V2& target, const VARIANT& argument) {
    using T = typename PutValue<decltype(Putter)>::type;
    // Conversion happens before the call, so a mismatch returns without calling the method and
    // with called set to false.
    const auto held = Argument<T>::From(argument);
    if (!held)
        return {DISP_E_TYPEMISMATCH, false};
    return {(target.*Putter)(Argument<T>::Pass(*held)), true};
}

// #name gives the table name and get_##name / put_##name pick the methods, e.g. Caption yields
// "Caption", get_Caption and put_Caption; putRef is always null here.
#define TAMSEL_READ_WRITE(name, dispid, type, hidden) \
    {#name, dispid, PropertyType::type, kGet | kPut, hidden, &Get<&IQuirlet_V2::get_##name>, &Put<&IQuirlet_V2::put_##name>, nullptr}
#define TAMSEL_READ_ONLY(name, dispid, type, hidden) \
    {#name, dispid, PropertyType::type, kGet, hidden, &Get<&IQuirlet_V2::get_##name>, nullptr, nullptr}

// Kept in virtual-table order, which QuirletVtableMethods depends on. Font is written out because
// it is the only entry with kPutRef; 23 entries are read-write and 8 read-only.
const std::array<PropertyDescription, 31> kProperties = {{
    TAMSEL_READ_WRITE(Visible, 201, Bool, true),
    TAMSEL_READ_WRITE(AutoScroll, 202, Bool, false),
    TAMSEL_READ_WRITE(AutoSize, 203, Bool, false),
    TAMSEL_READ_WRITE(AxBorderStyle, 204, BorderStyle, false),
    TAMSEL_READ_WRITE(Caption, -518, String, false),
    TAMSEL_READ_WRITE(Color, -501, Color, false),
    {"Font", -512, PropertyType::Font, kGet | kPut | kPutRef, false, &Get<&IQuirlet_V2::get_Font>,
     &Put<&IQuirlet_V2::put_Font>, &Put<&IQuirlet_V2::putref_Font>},
    TAMSEL_READ_WRITE(KeyPreview, 205, Bool, false),
    TAMSEL_READ_WRITE(PixelsPerInch, 206, Long, false),
    TAMSEL_READ_WRITE(PrintScale, 207, PrintScale, false),
    TAMSEL_READ_WRITE(Scaled, 208, Bool, false),
    TAMSEL_READ_ONLY(Active, 209, Bool, true),
    TAMSEL_READ_WRITE(DropTarget, 210, Bool, true),
    TAMSEL_READ_WRITE(HelpFile, 211, String, true),
    TAMSEL_READ_WRITE(PopupMode, 212, PopupMode, true),
    TAMSEL_READ_WRITE(ScreenSnap, 213, Bool, true),
    TAMSEL_READ_WRITE(SnapBuffer, 214, Long, true),
    TAMSEL_READ_WRITE(DockSite, 215, Bool, true),
    TAMSEL_READ_WRITE(DoubleBuffered, 216, Bool, true),
    TAMSEL_READ_ONLY(AlignDisabled, 217, Bool, true),
    TAMSEL_READ_ONLY(MouseInClient, 218, Bool, true),
    TAMSEL_READ_ONLY(VisibleDockClientCount, 219, Long, true),
    TAMSEL_READ_WRITE(ParentDoubleBuffered, 220, Bool, true),
    TAMSEL_READ_WRITE(UseDockManager, 221, Bool, true),
    TAMSEL_READ_WRITE(Enabled, -514, Bool, true),
    TAMSEL_READ_ONLY(ExplicitLeft, 222, Long, true),
    TAMSEL_READ_ONLY(ExplicitTop, 223, Long, true),
    TAMSEL_READ_ONLY(ExplicitWidth, 224, Long, true),
    TAMSEL_READ_ONLY(ExplicitHeight, 225, Long, true),
    TAMSEL_READ_WRITE(AlignWithMargins, 226, Bool, false),
    TAMSEL_READ_WRITE(ParentCustomHint, 227, Bool, false),
}};

#undef TAMSEL_READ_WRITE
#undef TAMSEL_READ_ONLY

// Folds only ASCII A to Z; every other code unit compares as is.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(std::string_view ascii, std::u16string_view name) {
    // Lengths must match first, so "visible" matches "Visible" but "Visibl" matches nothing.
    if (ascii.size() != name.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (Folded(static_cast<char16_t>(ascii[i])) != Folded(name[i]))
            return false;
    }
    return true;
}

}  // namespace

const std::array<PropertyDescription, 31>& QuirletProperties() { return kProperties; }

// Linear scan; the first matching entry wins and nullptr means not found.
const PropertyDescription* FindProperty(DISPID dispid) {
    for (const auto& property : kProperties) {
        if (property.dispid == dispid)
            return &property;
    }
    return nullptr;
}

const PropertyDescription* FindProperty(std::u16string_view name) {
    for (const auto& property : kProperties) {
        if (SameName(property.name, name))
            return &property;
    }
    return nullptr;
}

const EventDescription* FindEvent(DISPID dispid) {
    for (const auto& event : kQuirletEvents) {
        if (event.dispid == dispid)
            return &event;
    }
    return nullptr;
}

// Produces 55 names: 31 getters, 23 putters and Font's putref, which comes out as get_Font,
// put_Font, putref_Font in sequence.
std::vector<std::string> QuirletVtableMethods() {
    std::vector<std::string> methods;
    for (const auto& property : kProperties) {
        const std::string name(property.name);
        methods.push_back("get_" + name);
        if (property.access & kPut)
            methods.push_back("put_" + name);
        if (property.access & kPutRef)
            methods.push_back("putref_" + name);
    }
    return methods;
}

}  // namespace tamsel::control
