/*
 * Converts automation arguments into the plain types the control's properties take, and stores
 * property results back into VARIANTs. Each conversion first strips one level of by-reference. It
 * then either takes the value's bits as they stand or goes through AsNumber, which reads integers,
 * booleans, doubles, currency and short texts as a double that the caller rounds and range-checks.
 * An argument that cannot be read yields nullopt rather than an exception.
 */
#include "control/automation_values.h"

#include <cmath>
#include <limits>
#include <new>
#include <string>

namespace tamsel::control {
namespace {

constexpr UINT kLongestNumberText = 64;

// A by-reference argument read as the value it points to. A variant by reference leads to
// one plain value at most: a chain of them (or a variant that points at itself) is no value.
VARIANT Dereferenced(const VARIANT& value, bool throughVariant = true) {
    VARIANT plain;
    VariantInit(&plain);
    // A by-reference value with a null pointer gives VT_EMPTY instead of being dereferenced; a
    // plain value comes back as it is.
    if ((value.vt & VT_BYREF) == 0 || value.byref == nullptr)
        return value.vt & VT_BYREF ? plain : value;
    // The result borrows what the pointee holds: a BSTR or interface pointer is copied as a
    // pointer, not duplicated or AddRef'd, so the plain variant is never cleared.
    plain.vt = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
    switch (plain.vt) {
    case VT_I2:
        plain.iVal = *value.piVal;
        break;
    case VT_I4:
    case VT_INT:
        plain.lVal = *value.plVal;
        break;
    case VT_UI4:
    // Signed and unsigned 32-bit values share their bits, so the long pointer serves both.
    case VT_UINT:
        plain.lVal = *value.plVal;
        break;
    case VT_BOOL:
        plain.boolVal = *value.pboolVal;
        break;
    case VT_R8:
        plain.dblVal = *static_cast<const double*>(value.byref);
        break;
    case VT_BSTR:
        plain.bstrVal = *value.pbstrVal;
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        plain.punkVal = *value.ppunkVal;
        break;
    case VT_VARIANT:
        if (!throughVariant) {
            VariantInit(&plain);
            return plain;
        }
        // Recurses once with throughVariant false. A variant that refers to yet another variant,
        // or to itself, therefore ends as VT_EMPTY instead of looping.
        return Dereferenced(*value.pvarVal, false);
    default:
        // Currency is read as its 64-bit integer. Any other referenced type becomes VT_ERROR,
        // which every conversion here refuses.
        if (plain.vt == kVtCurrency) {
            plain.llVal = *static_cast<const std::int64_t*>(value.byref);
            break;
        }
        plain.vt = VT_ERROR;
        break;
    }
    return plain;
}

// The whole text must be used: "12abc" parses 12 from 2 of its 5 characters and gives nullopt.
// Text that is not a number, or is out of range, throws inside stod and is caught as nullopt.
std::optional<double> ParseNumber(BSTR text) {
    const std::string narrow = com::Utf8FromBstr(text);
    if (narrow.empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const double number = std::stod(narrow, &used);
        if (used != narrow.size())
            return std::nullopt;
        return number;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Lowers ASCII letters only, so b must already be lower case; "TRUE" and "True" both equal "true".
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    std::string lower;
    for (char c : a)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return lower == b;
}

// The value as a double, for the numeric coercions.
std::optional<double> AsNumber(const VARIANT& value) {
    // VARIANT_TRUE is -1, so True reads as -1.0. Unsigned values go through uint32_t, so
    // 0xFFFFFFFF reads as 4294967295, not -1.
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_I4:
    case VT_INT:
        return value.lVal;
    case VT_UI4:
    case VT_UINT:
        return static_cast<std::uint32_t>(value.lVal);
    case VT_BOOL:
        return value.boolVal == VARIANT_FALSE ? 0.0 : -1.0;
    case VT_R8:
        return value.dblVal;
    case VT_BSTR: {
        // No number or truth value is written in more characters than this: a longer text is
        // none, and is not read whole.
        if (SysStringLen(value.bstrVal) > kLongestNumberText)
            return std::nullopt;
        const std::string text = com::Utf8FromBstr(value.bstrVal);
        // The words true and false, in any case, are tried before a number, so the text False
        // gives 0.0.
        if (EqualsIgnoringCase(text, "true"))
            return -1.0;
        if (EqualsIgnoringCase(text, "false"))
            return 0.0;
        return ParseNumber(value.bstrVal);
    }
    default:
        // Currency holds ten-thousandths: a stored 25000 reads as 2.5.
        if (value.vt == kVtCurrency)
            return static_cast<double>(value.llVal) / 10000.0;
        return std::nullopt;
    }
}

}  // namespace

// Unsigned values keep their bits, so 0xFFFFFFFF becomes -1. Everything else goes through AsNumber
// and is rounded in the current rounding mode, which by default sends ties to even: 2.5 gives 2
// and 3.5 gives 4. Values that are not finite or lie outside LONG are refused.
std::optional<LONG> VariantToLong(const VARIANT& argument) {
    const VARIANT value = Dereferenced(argument);
    if (value.vt == VT_UI4 || value.vt == VT_UINT)
        return static_cast<LONG>(value.lVal);  // the 32 bits as they are (colours)
    const auto number = AsNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double rounded = std::nearbyint(*number);
    if (rounded < std::numeric_limits<LONG>::min() || rounded > std::numeric_limits<LONG>::max())
        return std::nullopt;
    return static_cast<LONG>(rounded);
}

// Integers keep their bits. A double or text may lie anywhere from INT32_MIN to UINT32_MAX, so
// -2147483633 and 2147483663 both give the colour 0x8000000F.
std::optional<OLE_COLOR> VariantToColor(const VARIANT& argument) {
    const VARIANT value = Dereferenced(argument);
    if (value.vt == VT_UI4 || value.vt == VT_UINT || value.vt == VT_I4 || value.vt == VT_INT)
        return static_cast<OLE_COLOR>(value.lVal);  // the 32 bits as they are
    const auto number = AsNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Signed as Visual Basic writes system colours (&H8000000F), or unsigned as a script does.
    const double rounded = std::nearbyint(*number);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return rounded < 0 ? static_cast<OLE_COLOR>(static_cast<std::int32_t>(rounded))
                       : static_cast<OLE_COLOR>(static_cast<std::uint32_t>(rounded));
}

// NaN is refused. Zero gives VARIANT_FALSE, and any other number, infinities included, gives
// VARIANT_TRUE.
std::optional<VARIANT_BOOL> VariantToBool(const VARIANT& argument) {
    const auto number = AsNumber(Dereferenced(argument));
    if (!number || std::isnan(*number))
        return std::nullopt;  // not a number is no truth value either
    return *number != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
}

// Currency passes through as ten-thousandths. Anything else is scaled by 10000 and rounded half
// away from zero, so 1.23456 gives 12346. The 1e12 bound keeps the scaled value within 1e16, well
// inside int64.
std::optional<std::int64_t> VariantToCurrency(const VARIANT& argument) {
    const VARIANT value = Dereferenced(argument);
    if (value.vt == kVtCurrency)
        return value.llVal;
    const auto number = AsNumber(value);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 1e12)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*number * 10000.0));
}

// Only texts, the three signed integer types and booleans convert; a double, currency or an
// unsigned value gives nullopt.
std::optional<com::UniqueBstr> VariantToBstr(const VARIANT& argument) {
    const VARIANT value = Dereferenced(argument);
    switch (value.vt) {
    case VT_BSTR: {
        // The caller's text as it is, copied without a round through UTF-8.
        BSTR copy = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
        if (copy == nullptr && value.bstrVal != nullptr)
            throw std::bad_alloc();
        return com::UniqueBstr(copy);
    }
    case VT_I2:
    case VT_I4:
    case VT_INT:
        return com::UniqueBstr::FromUtf8(std::to_string(value.vt == VT_I2 ? value.iVal : value.lVal));
    case VT_BOOL:
        // Booleans become the words False and True, which AsNumber reads back as 0 and -1.
        return com::UniqueBstr::FromUtf8(value.boolVal == VARIANT_FALSE ? "False" : "True");
    default:
        return std::nullopt;
    }
}

// Only interface values convert, and only when the object answers riid; a null pointer is no
// object. The returned pointer holds the reference that QueryInterface added.
std::optional<com::ComPtr<IUnknown>> VariantToObject(const VARIANT& argument, REFIID riid) {
    const VARIANT value = Dereferenced(argument);
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) || value.punkVal == nullptr)
        return std::nullopt;
    com::ComPtr<IUnknown> object;
    if (FAILED(value.punkVal->QueryInterface(riid, object.put_void())) || !object)
        return std::nullopt;
    return object;
}

// Each Store function overwrites the type and value without clearing first, so out must hold
// nothing that needs freeing.
void StoreBool(VARIANT& out, bool value) {
    out.vt = VT_BOOL;
    out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void StoreLong(VARIANT& out, LONG value) {
    out.vt = VT_I4;
    out.lVal = value;
}

void StoreColor(VARIANT& out, OLE_COLOR value) {
    out.vt = VT_UI4;
    out.lVal = static_cast<LONG>(value);
}

// The variant takes over the BSTR, and the interface below, and frees them when it is cleared.
void StoreBstr(VARIANT& out, BSTR adopted) {
    out.vt = VT_BSTR;
    out.bstrVal = adopted;
}

void StoreDispatch(VARIANT& out, IDispatch* adopted) {
    out.vt = VT_DISPATCH;
    out.pdispVal = adopted;
}

}  // namespace tamsel::control
