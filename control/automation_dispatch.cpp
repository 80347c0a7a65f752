#include "control/automation_dispatch.h"

#include "control/quirlet_description.h"
#include "platform/com/com_ptr.h"

#include <string>

namespace tamsel::control {
namespace {

std::u16string_view NameOf(LPOLESTR name) {
    std::size_t length = 0;
    while (name[length] != 0)
        ++length;
    return {reinterpret_cast<const char16_t*>(name), length};
}

// A failing method becomes DISP_E_EXCEPTION, its status and error information in excepinfo.
HRESULT MethodFailed(HRESULT status, EXCEPINFO* exception) {
    if (exception == nullptr)
        return status;
    *exception = EXCEPINFO{};
    exception->scode = status;
    com::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        info->GetSource(&exception->bstrSource);
        info->GetDescription(&exception->bstrDescription);
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT DispatchIdsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* dispids) {
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || dispids == nullptr)
        return E_POINTER;
    HRESULT status = S_OK;
    for (UINT i = 0; i < count; ++i) {
        dispids[i] = DISPID_UNKNOWN;
        if (names[i] == nullptr) {
            status = DISP_E_UNKNOWNNAME;
            continue;
        }
        // The first name is the member; the properties have no named parameters to find.
        const PropertyDescription* property = i == 0 ? FindProperty(NameOf(names[i])) : nullptr;
        if (property != nullptr)
            dispids[i] = property->dispid;
        else
            status = DISP_E_UNKNOWNNAME;
    }
    return status;
}

HRESULT DispatchInvoke(IQuirlet_V2& target, DISPID member, REFIID riid, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    const PropertyDescription* property = FindProperty(member);
    if (property == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr)
        params = &none;
    if (params->cArgs > 0 && params->rgvarg == nullptr)
        return E_INVALIDARG;

    if (flags & DISPATCH_PROPERTYGET) {
        if (params->cNamedArgs != 0)
            return DISP_E_NONAMEDARGS;
        if (params->cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        VARIANT ignored;
        VARIANT* out = result != nullptr ? result : &ignored;
        VariantInit(out);
        const HRESULT hr = property->get(target, *out);
        if (result == nullptr)
            VariantClear(&ignored);
        return FAILED(hr) ? MethodFailed(hr, exception) : S_OK;
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        const bool byReference = (flags & DISPATCH_PROPERTYPUT) == 0;
        const PutAccessor put = byReference ? property->putRef : property->put;
        if (put == nullptr)
            return DISP_E_MEMBERNOTFOUND;
        if (params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr ||
            params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
        if (params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        const PutOutcome outcome = put(target, params->rgvarg[0]);
        if (!outcome.called) {
            if (argError != nullptr)
                *argError = 0;
            return outcome.status;
        }
        return FAILED(outcome.status) ? MethodFailed(outcome.status, exception) : S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tamsel::control
