#include "host/host_form.h"

#include "platform/com/com_ptr.h"

namespace tamsel::host {

// The form and its panel live as long as the host's session; their counts do not govern them.
HRESULT HostForm::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *object = static_cast<IHostForm*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
ULONG HostForm::AddRef() { return 2; }
ULONG HostForm::Release() { return 1; }
HRESULT HostForm::GetTypeInfoCount(UINT* count) {
    if (count != nullptr)
        *count = 0;
    return S_OK;
}
HRESULT HostForm::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}
HRESULT HostForm::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
HRESULT HostForm::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT HostForm::FindControl(BSTR name, IUnknown** control) {
    if (control == nullptr)
        return E_POINTER;
    *control = nullptr;
    if (com::Utf8FromBstr(name) != "pnlButtons")
        return E_INVALIDARG;
    *control = static_cast<IHostPanel*>(&panel_);
    return S_OK;
}

HRESULT HostForm::AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top, LONG width,
                             LONG height) {
    if (control == nullptr || panel != &panel_)
        return E_INVALIDARG;
    placement_ = "placed " + com::GuidToString(clsid) + " on pnlButtons at " + std::to_string(left) + "," +
                 std::to_string(top) + " size " + std::to_string(width) + "x" + std::to_string(height);
    return S_OK;
}

HRESULT HostForm::Panel::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHostPanel) {
        *object = static_cast<IHostPanel*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
HRESULT HostForm::Panel::GetTypeInfoCount(UINT* count) {
    if (count != nullptr)
        *count = 0;
    return S_OK;
}
HRESULT HostForm::Panel::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}
HRESULT HostForm::Panel::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
HRESULT HostForm::Panel::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tamsel::host
