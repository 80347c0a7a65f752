// The host's Observations form with its button panel "pnlButtons".
#pragma once

#include "environment/recorder2000_tlb.h"
#include "platform/com/com_object.h"

#include <atomic>
#include <string>

namespace tamsel::host {

// The form and its panel live as long as the host's session; their counts do not govern them.
class HostForm final : public com::NoLateBinding<IHostForm> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE FindControl(BSTR name, IUnknown** control) override;
    HRESULT STDMETHODCALLTYPE AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top,
                                         LONG width, LONG height) override;

    // What the last AddControl placed, as a line for the host's output.
    const std::string& Placement() const { return placement_; }

private:
    // The panel "pnlButtons".
    class Panel final : public com::NoLateBinding<IHostPanel> {
    public:
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
            IHostPanel* self = this;
            return com::AnswerQueryInterface(riid, object,
                                             {{IID_IUnknown, self}, {IID_IDispatch, self}, {IID_IHostPanel, self}});
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
    } panel_;
    std::string placement_;
};

}  // namespace tamsel::host
