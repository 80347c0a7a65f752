// The control's outgoing events: the form's ten events connected to handlers that call the
// connected IQuirlet_V2Events sink, and the connection points through which it connects.
#include "control/quirlet_description.h"
#include "control/quirlet_v2.h"

#include <new>

namespace tamsel::control {

void TQuirlet_V2::ConnectFormEvents() {
    const auto fire = [this](DISPID dispid) { return [this, dispid] { FireEvent(dispid); }; };
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Activate)] = fire(kOnActivate);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Click)] = fire(kOnClick);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Create)] = fire(kOnCreate);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::DblClick)] = fire(kOnDblClick);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Destroy)] = fire(kOnDestroy);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Deactivate)] = fire(kOnDeactivate);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::MouseEnter)] = fire(kOnMouseEnter);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::MouseLeave)] = fire(kOnMouseLeave);
    formEventHandlers_[static_cast<std::size_t>(FormEvent::Paint)] = fire(kOnPaint);
    formKeyPressHandler_ = [this](SHORT& key) { KeyPressEvent(key); };
}

void TQuirlet_V2::RaiseFormEvent(FormEvent event) {
    // The form is created once and destroyed once.
    if (event == FormEvent::Create) {
        // While the container holds events back, the create event waits for it (EventsThawed).
        if (created_ || EventsHeld())
            return;
        created_ = true;
    }
    if (event == FormEvent::Destroy) {
        if (destroyed_)
            return;
        destroyed_ = true;
    }
    const auto& handler = formEventHandlers_[static_cast<std::size_t>(event)];
    if (handler)
        handler();
}

void TQuirlet_V2::EventsThawed() {
    if (FEvents)
        RaiseFormEvent(FormEvent::Create);
}

void TQuirlet_V2::RaiseKeyPress(SHORT& key) {
    if (formKeyPressHandler_)
        formKeyPressHandler_(key);
}

void TQuirlet_V2::EventSinkChanged(IUnknown* sink) {
    // The point hands the sink already queried for IQuirlet_V2Events: by the rules of COM that
    // pointer is the sink's IDispatch, though not a C++ object of any class we know.
    FEvents = com::ComPtr<IDispatch>::Share(reinterpret_cast<IDispatch*>(sink));
    if (FEvents)
        RaiseFormEvent(FormEvent::Create);
}

bool TQuirlet_V2::EventsHeld() const {
#ifdef _WIN32
    return ole_.EventsFrozen();
#else
    return false;
#endif
}

void TQuirlet_V2::FireEvent(DISPID dispid) {
    // A sink may disconnect itself inside the call: the call holds its own reference.
    const com::ComPtr<IDispatch> sink = FEvents;
    if (!sink || EventsHeld())
        return;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
}

void TQuirlet_V2::KeyPressEvent(SHORT& key) {
    const com::ComPtr<IDispatch> sink = FEvents;
    if (!sink || EventsHeld())
        return;
    SHORT passed = key;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = static_cast<VARTYPE>(VT_I2 | VT_BYREF);
    argument.piVal = &passed;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    // The form gets back what the sink left, unless the call failed.
    if (SUCCEEDED(sink->Invoke(kOnKeyPress, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr)))
        key = passed;
}

HRESULT TQuirlet_V2::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points == nullptr)
        return E_POINTER;
    *points = nullptr;
    try {
        *points = NewConnectionPointEnumerator({&eventsPoint_, &propertyNotifyPoint_});
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TQuirlet_V2::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    ConnectionPoint* found = riid == DIID_IQuirlet_V2Events   ? &eventsPoint_
                             : riid == IID_IPropertyNotifySink ? &propertyNotifyPoint_
                                                               : nullptr;
    if (found == nullptr)
        return CONNECT_E_NOCONNECTION;
    found->AddRef();
    *point = found;
    return S_OK;
}

}  // namespace tamsel::control
