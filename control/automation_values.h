// The values of late-bound calls: what a VARIANT argument means as a property's type, with
// the coercions automation makes (numbers, booleans and their texts, by-reference arguments).
#pragma once

#include "control/plovana_v2_tlb.h"
#include "platform/com/com_ptr.h"

#include <optional>

namespace tamsel::control {

// Currency, for the automation font's size.
inline constexpr VARTYPE kVtCurrency = 6;

// Each returns nullopt where the value cannot be read as the type.
std::optional<LONG> VariantToLong(const VARIANT& value);
std::optional<VARIANT_BOOL> VariantToBool(const VARIANT& value);
// A colour's 32 bits, from a signed or an unsigned 32-bit number.
std::optional<OLE_COLOR> VariantToColor(const VARIANT& value);  // any non-zero number is true
std::optional<std::int64_t> VariantToCurrency(const VARIANT& value);  // ten-thousandths
std::optional<com::UniqueBstr> VariantToBstr(const VARIANT& value);
// An object argument queried for riid; nullopt when it is no object or lacks the interface.
std::optional<com::ComPtr<IUnknown>> VariantToObject(const VARIANT& value, REFIID riid);

// The value a property get hands back; the variant owns what it holds.
void StoreBool(VARIANT& out, bool value);
void StoreLong(VARIANT& out, LONG value);
void StoreColor(VARIANT& out, OLE_COLOR value);
void StoreBstr(VARIANT& out, BSTR adopted);
void StoreDispatch(VARIANT& out, IDispatch* adopted);

}  // namespace tamsel::control
