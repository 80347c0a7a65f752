// Quick activation, and the control's answers about itself: no property pages, no display
// strings of its own, messages unfiltered, what it is safe for, its class and event source.
#include "control/activex/ole_boundary.h"
#include "control/activex/ole_control.h"
#include "control/plovana_v2_ids.h"
#include "control/plovana_v2_tlb.h"
#include "control/quirlet_v2.h"
#include "control/type_information.h"

#include <cstddef>

namespace tamsel::control::activex {
namespace {

constexpr DWORD kMiscStatus = 205201;

// What the control claims to be safe for. Its automation interface reaches nothing but the
// form's own properties (caption, colour, font, flags, a help file name that is never
// opened), so a script calling it cannot touch files, the registry or the host's data: safe
// for untrusted callers. Loading persisted data sets the same properties and nothing else,
// and a malformed record is refused whole: safe for untrusted data. The host interfaces
// (which drive the commands) are not claimed; a script cannot reach them through IDispatch.
constexpr DWORD kSafeForCallers = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
constexpr DWORD kSafeForData = INTERFACESAFE_FOR_UNTRUSTED_DATA;

bool IsAutomation(REFIID riid) { return riid == IID_IDispatch || riid == IID_IQuirlet_V2; }
bool IsPersistence(REFIID riid) {
    return riid == IID_IPersistStreamInit || riid == IID_IPersistStream || riid == IID_IPersistStorage ||
           riid == IID_IPersistPropertyBag;
}

}  // namespace

// --- IQuickActivate ---------------------------------------------------------------------------

HRESULT OleControl::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    if (container == nullptr || control == nullptr)
        return E_POINTER;
    // Containers of every age fill at least the fields up to the palette.
    if (container->cbSize < offsetof(QACONTAINER, pBindHost) ||
        control->cbSize < offsetof(QACONTROL, dwPointerActivationPolicy))
        return E_INVALIDARG;
    return Boundary([&] {
        HRESULT hr = SetClientSite(container->pClientSite);
        if (FAILED(hr))
            return hr;
        ambientBackColor_ = container->colorBack;
        ambientUserMode_ = (container->dwAmbientFlags & QACONTAINER_USERMODE) != 0;
        if (container->pAdviseSink != nullptr)
            SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);

        control->dwMiscStatus = kMiscStatus;
        control->dwViewStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
        control->dwEventCookie = 0;
        control->dwPropNotifyCookie = 0;
        if (control->cbSize >= sizeof(QACONTROL))
            control->dwPointerActivationPolicy = 0;
        // The container's sinks connect as through the connection points; one the point
        // refuses is left unconnected, as it would be there.
        com::ComPtr<IConnectionPointContainer> points;
        hr = control_.Identity()->QueryInterface(IID_IConnectionPointContainer, points.put_void());
        if (FAILED(hr))
            return hr;
        const auto connect = [&](REFIID iid, IUnknown* sink, DWORD& cookie) {
            com::ComPtr<IConnectionPoint> point;
            if (sink != nullptr && SUCCEEDED(points->FindConnectionPoint(iid, point.put())))
                point->Advise(sink, &cookie);
        };
        connect(DIID_IQuirlet_V2Events, container->pUnkEventSink, control->dwEventCookie);
        connect(IID_IPropertyNotifySink, container->pPropertyNotifySink, control->dwPropNotifyCookie);
        return S_OK;
    });
}

HRESULT OleControl::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT OleControl::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

// --- ISpecifyPropertyPages, IPerPropertyBrowsing ---------------------------------------------

HRESULT OleControl::GetPages(CAUUID* pages) {
    if (pages == nullptr)
        return E_POINTER;
    pages->cElems = 0;
    pages->pElems = nullptr;
    return S_OK;
}

HRESULT OleControl::GetDisplayString(DISPID, BSTR* text) {
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    return E_NOTIMPL;  // the value itself is the display
}

HRESULT OleControl::MapPropertyToPage(DISPID, CLSID* page) {
    if (page == nullptr)
        return E_POINTER;
    *page = CLSID_NULL;
    return PERPROP_E_NOPAGEAVAILABLE;
}

HRESULT OleControl::GetPredefinedStrings(DISPID, CALPOLESTR* strings, CADWORD* cookies) {
    if (strings == nullptr || cookies == nullptr)
        return E_POINTER;
    *strings = CALPOLESTR{0, nullptr};
    *cookies = CADWORD{0, nullptr};
    return E_NOTIMPL;  // the enumerations' names come from the type library
}

HRESULT OleControl::GetPredefinedValue(DISPID, DWORD, VARIANT* value) {
    if (value == nullptr)
        return E_POINTER;
    VariantInit(value);
    return E_NOTIMPL;
}

// --- ISimpleFrameSite ---------------------------------------------------------------------------

HRESULT OleControl::PreMessageFilter(HWND, UINT, WPARAM, LPARAM, LRESULT* result, DWORD* cookie) {
    if (result != nullptr)
        *result = 0;
    if (cookie != nullptr)
        *cookie = 0;
    return S_OK;  // go on: the message is the window's to handle
}

HRESULT OleControl::PostMessageFilter(HWND, UINT, WPARAM, LPARAM, LRESULT* result, DWORD) {
    if (result != nullptr)
        *result = 0;
    return S_OK;
}

// --- IObjectSafety ------------------------------------------------------------------------------

HRESULT OleControl::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    if (supported == nullptr || enabled == nullptr)
        return E_POINTER;
    *supported = *enabled = 0;
    if (IsAutomation(riid)) {
        *supported = kSafeForCallers;
        *enabled = safetyCaller_;
    } else if (IsPersistence(riid)) {
        *supported = kSafeForData;
        *enabled = safetyData_;
    } else {
        void* probe = nullptr;
        if (FAILED(control_.Identity()->QueryInterface(riid, &probe)))
            return E_NOINTERFACE;
        static_cast<IUnknown*>(probe)->Release();
    }
    return S_OK;
}

HRESULT OleControl::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    DWORD supported = 0, current = 0;
    if (const HRESULT hr = GetInterfaceSafetyOptions(riid, &supported, &current); FAILED(hr))
        return hr;
    if ((mask & ~supported) != 0)
        return E_FAIL;  // asked to be safe for something the control does not promise
    const DWORD options = (current & ~mask) | (enabled & mask);
    if (IsAutomation(riid))
        safetyCaller_ = options;
    else if (IsPersistence(riid))
        safetyData_ = options;
    return S_OK;
}

// --- IProvideClassInfo2 -------------------------------------------------------------------------

HRESULT OleControl::GetClassInfo(ITypeInfo** info) { return GetQuirletTypeInfo(CLSID_Quirlet_V2, info); }

HRESULT OleControl::GetGUID(DWORD kind, GUID* guid) {
    if (guid == nullptr)
        return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *guid = GUID_NULL;
        return E_INVALIDARG;
    }
    *guid = DIID_IQuirlet_V2Events;
    return S_OK;
}

}  // namespace tamsel::control::activex
