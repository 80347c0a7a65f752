/*
 * Serves IDispatch's name lookup and Invoke for IQuirlet_V2 from the property table that
 * FindProperty searches by name or by dispid. Invoke first checks the interface id, the member and
 * the argument block. A refusal posts error information naming the reason and the property, and
 * returns its status without running any property method. Gets and puts then call the table's
 * accessors, and MethodFailed turns a failing accessor into DISP_E_EXCEPTION, with the thread's
 * error information copied into the caller's EXCEPINFO.
 */
#include "control/automation_dispatch.h"

#include "control/quirlet_description.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

#include <string>

namespace tamsel::control {
namespace {

// Counts characters up to the terminating zero. The view borrows the caller's string, and callers
// rule out a null name before calling.
std::u16string_view NameOf(LPOLESTR name) {
    std::size_t length = 0;
    while (name[length] != 0)
        ++length;
    return {reinterpret_cast<const char16_t*>(name), length};
}

// A call refused before the property's method ran: its status (the standard dispatch's), with
// error information that says why, and nothing changed.
HRESULT Refused(HRESULT status, const char* why, const PropertyDescription* property) {
    // For a known property the text is the reason, a colon and the property's name; without a
    // property it is the reason alone.
    std::string text = why;
    if (property != nullptr)
        text += ": " + std::string(property->name);
    com::PostErrorInfo(text, kErrorSource);
    return status;
}

}  // namespace

// The EXCEPINFO is zeroed and then gets the status. Source and description are copied in only when
// the thread holds error information.
HRESULT MethodFailed(HRESULT status, EXCEPINFO* exception) {
    if (exception == nullptr)
        return status;
    *exception = EXCEPINFO{};
    exception->scode = status;
    com::ComPtr<IErrorInfo> info;
    // GetErrorInfo hands the object over and clears it from the thread, which is why SetErrorInfo
    // puts it back afterwards.
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        info->GetSource(&exception->bstrSource);
        info->GetDescription(&exception->bstrDescription);
        SetErrorInfo(0, info.get());  // still there for a caller that asks the thread
    }
    return DISP_E_EXCEPTION;
}

// Only the first name is looked up. Every later name, and a null or unknown first name, gets
// DISPID_UNKNOWN and makes the result DISP_E_UNKNOWNNAME. Every slot is still filled: for a known
// property followed by one more name, the first slot holds the property's dispid and the call
// returns DISP_E_UNKNOWNNAME.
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
        return Refused(DISP_E_UNKNOWNINTERFACE, "Unbekannte Schnittstelle", nullptr);
    const PropertyDescription* property = FindProperty(member);
    if (property == nullptr)
        return Refused(DISP_E_MEMBERNOTFOUND, "Mitglied nicht gefunden", nullptr);
    // An absent argument block is read as an empty one, so a get with no params passes the checks
    // below.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr)
        params = &none;
    // Refuses a block whose pointers are missing for the counts it claims, before any element is
    // read.
    if ((params->cArgs > 0 && params->rgvarg == nullptr) || params->cNamedArgs > params->cArgs ||
        (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr))
        return Refused(E_INVALIDARG, "Ungültige Argumente", property);

    // A get takes no arguments of any kind. Because get is tested first, flags asking for both get
    // and put are served as a get.
    if (flags & DISPATCH_PROPERTYGET) {
        if (params->cNamedArgs != 0)
            return Refused(DISP_E_NONAMEDARGS, "Keine benannten Argumente", property);
        if (params->cArgs != 0)
            return Refused(DISP_E_BADPARAMCOUNT, "Falsche Anzahl an Argumenten", property);
        // Without a result variant the value is still fetched, into a local that is then cleared,
        // so whatever the accessor allocated is freed.
        VARIANT ignored;
        VARIANT* out = result != nullptr ? result : &ignored;
        VariantInit(out);
        const HRESULT hr = property->get(target, *out);
        if (result == nullptr)
            VariantClear(&ignored);
        return FAILED(hr) ? MethodFailed(hr, exception) : S_OK;
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        // Only PUTREF alone selects putRef; flags that hold both put bits use the plain put.
        const bool byReference = (flags & DISPATCH_PROPERTYPUT) == 0;
        const PutAccessor put = byReference ? property->putRef : property->put;
        if (put == nullptr)
            return Refused(DISP_E_MEMBERNOTFOUND, "Eigenschaft ist schreibgeschützt", property);
        if (params->cArgs != 1)
            return Refused(DISP_E_BADPARAMCOUNT, "Falsche Anzahl an Argumenten", property);
        // The new value must arrive as the single named argument DISPID_PROPERTYPUT, the way a
        // property put passes it.
        if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return Refused(DISP_E_PARAMNOTFOUND, "Parameter nicht gefunden", property);
        const PutOutcome outcome = put(target, params->rgvarg[0]);
        // When called is false, the accessor refused the value's type without running the property
        // method, and argError names argument 0, the only one.
        if (!outcome.called) {
            if (argError != nullptr)
                *argError = 0;
            return Refused(outcome.status, "Typen unverträglich", property);
        }
        return FAILED(outcome.status) ? MethodFailed(outcome.status, exception) : S_OK;
    }
    // Flags that hold neither get nor put, such as a plain method call, match no member.
    return Refused(DISP_E_MEMBERNOTFOUND, "Mitglied nicht gefunden", property);
}

}  // namespace tamsel::control
