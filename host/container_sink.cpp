/*
 * A minimal IDispatch event sink: it answers QueryInterface for IUnknown, IDispatch and the events
 * interface it was given, offers no type information or name lookup, and turns each Invoke of a
 * known dispatch id into one printed line.
 */
#include "host/container_sink.h"

#include <map>
#include <string>

namespace tamsel::host {
namespace {

// The control's events as its type library names them.
const std::map<DISPID, std::string>& EventNames() {
    // Dispatch ids 201 to 210 are the only ones printed; Invoke answers any other id with
    // DISP_E_MEMBERNOTFOUND.
    static const std::map<DISPID, std::string> names = {
        {201, "OnActivate"}, {202, "OnClick"},      {203, "OnCreate"},     {204, "OnDblClick"},
        {205, "OnDestroy"},  {206, "OnDeactivate"}, {207, "OnKeyPress"},   {208, "OnMouseEnter"},
        {209, "OnMouseLeave"}, {210, "OnPaint"},
    };
    return names;
}

}  // namespace

HRESULT PrintingEventSink::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    // All three interfaces are this one object, so the same pointer serves each and no reference
    // is added.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == eventsIid_) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT PrintingEventSink::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT PrintingEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT PrintingEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT PrintingEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                  UINT*) {
    const auto found = EventNames().find(member);
    if (found == EventNames().end())
        return DISP_E_MEMBERNOTFOUND;
    out_ << "event: " << found->second;
    // OnKeyPress (207) passes its key as a single by-reference short, read through piVal; any
    // other argument shape prints the name alone.
    if (member == 207 && params != nullptr && params->cArgs == 1 && params->rgvarg[0].vt == (VT_I2 | VT_BYREF))
        out_ << " " << *params->rgvarg[0].piVal;
    out_ << '\n';
    return S_OK;
}

}  // namespace tamsel::host
