// VARIANT lifetime: clearing releases what the variant owns.
#include "compat/com_runtime.h"

// Also zeroes the whole union, so no stale pointer is left for a later VariantClear.
extern "C" void VariantInit(VARIANT* value) {
    std::memset(value, 0, sizeof(VARIANT));
    value->vt = VT_EMPTY;
}

extern "C" HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr)
        return E_INVALIDARG;
    // Only a BSTR or an interface held directly is owned. Any VT_BYREF type reaches default and
    // frees nothing.
    switch (value->vt) {
    case VT_BSTR:
        SysFreeString(value->bstrVal);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (value->punkVal != nullptr)
            value->punkVal->Release();
        break;
    default:
        break;
    }
    VariantInit(value);
    return S_OK;
}
