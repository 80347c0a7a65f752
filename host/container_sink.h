// The container's event sink for the control's events: it prints each event it receives as
// "event: NAME" (OnKeyPress with its key).
#pragma once

#include "platform/com/com.h"

#include <ostream>

namespace tamsel::host {

class PrintingEventSink final : public IDispatch {
public:
    PrintingEventSink(const IID& eventsIid, std::ostream& out) : eventsIid_(eventsIid), out_(out) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    // The sink lives on the container's stack, longer than any connection.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* dispids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

private:
    IID eventsIid_;
    std::ostream& out_;
};

}  // namespace tamsel::host
