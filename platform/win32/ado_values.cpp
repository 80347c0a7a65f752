/*
 * Turns an ADO column value (a VARIANT) into a db::Field. NULL and empty become a field with no
 * value, and each number, bool and date type goes through its own text routine so the user's
 * locale plays no part. Any other type goes through the system's conversion to a string in the
 * invariant locale.
 */
#include "platform/win32/ado_values.h"

#include "platform/com/com_ptr.h"
#include "platform/dataaccess/value_text.h"

#include <string>

namespace tamsel::ado {

db::Field FieldFromVariant(const VARIANT& value) {
    using dataaccess::CurrencyText;
    using dataaccess::DecimalText;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return db::Field();
    case VT_BSTR:
        return db::Field(com::Utf8FromBstr(value.bstrVal));
    case VT_I1:
        return db::Field(std::to_string(static_cast<int>(value.cVal)));
    case VT_UI1:
        return db::Field(std::to_string(static_cast<unsigned>(value.bVal)));
    case VT_I2:
        return db::Field(std::to_string(value.iVal));
    case VT_UI2:
        return db::Field(std::to_string(value.uiVal));
    case VT_I4:
        return db::Field(std::to_string(value.lVal));
    case VT_UI4:
        return db::Field(std::to_string(value.ulVal));
    case VT_INT:
        return db::Field(std::to_string(value.intVal));
    case VT_UINT:
        return db::Field(std::to_string(value.uintVal));
    case VT_I8:
        return db::Field(std::to_string(value.llVal));
    case VT_UI8:
        return db::Field(std::to_string(value.ullVal));
    case VT_R4:
        return db::Field(dataaccess::SingleText(value.fltVal));
    case VT_R8:
        return db::Field(dataaccess::DoubleText(value.dblVal));
    case VT_CY:
        return db::Field(CurrencyText(value.cyVal.int64));
    case VT_DECIMAL:
        // The sign is only the DECIMAL_NEG bit. Scale, Hi32 and Lo64 go on unchanged, so the text
        // comes from the full 96-bit value.
        return db::Field(DecimalText((value.decVal.sign & DECIMAL_NEG) != 0, value.decVal.scale, value.decVal.Hi32,
                                     value.decVal.Lo64));
    case VT_BOOL:
        // VARIANT_TRUE is -1, so any value other than VARIANT_FALSE reads as "1".
        return db::Field(value.boolVal != VARIANT_FALSE ? "1" : "0");
    case VT_DATE:
        return db::Field(dataaccess::OleDateText(value.date));
    default:
        break;
    }
    UniqueVariant text;
    // Only this copy is handed over, because the call takes a non-const source. It is never
    // cleared, so the caller's string or array is not freed.
    VARIANT source = value;  // a shallow view: the caller keeps owning the value
    // The result lands in text, which is cleared on return and when the throw leaves.
    const HRESULT hr = VariantChangeTypeEx(text.get(), &source, LOCALE_INVARIANT, 0, VT_BSTR);
    if (FAILED(hr))
        throw db::DatabaseError("Cannot read a value of type " + std::to_string(value.vt) + " as text");
    return db::Field(com::Utf8FromBstr((*text).bstrVal));
}

}  // namespace tamsel::ado
