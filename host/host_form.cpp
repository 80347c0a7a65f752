/*
 * Answers the add-in's COM calls on the form: it hands out its one panel by name and records where
 * a control is placed on it.
 */
#include "host/host_form.h"

#include "platform/com/com_ptr.h"

namespace tamsel::host {

HRESULT HostForm::QueryInterface(REFIID riid, void** object) {
    IHostForm* self = this;
    return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {IID_IDispatch, self}});
}

HRESULT HostForm::FindControl(BSTR name, IUnknown** control) {
    if (control == nullptr)
        return E_POINTER;
    *control = nullptr;
    // Only the exact name "pnlButtons" is known; the panel needs no AddRef because its counts are
    // fixed.
    if (com::Utf8FromBstr(name) != "pnlButtons")
        return E_INVALIDARG;
    *control = static_cast<IHostPanel*>(&panel_);
    return S_OK;
}

HRESULT HostForm::AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top, LONG width,
                             LONG height) {
    // A control is placed only on this form's own panel.
    if (control == nullptr || panel != &panel_)
        return E_INVALIDARG;
    placement_ = "placed " + com::GuidToString(clsid) + " on pnlButtons at " + std::to_string(left) + "," +
                 std::to_string(top) + " size " + std::to_string(width) + "x" + std::to_string(height);
    return S_OK;
}

}  // namespace tamsel::host
