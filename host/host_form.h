// The host's Observations form with its button panel "pnlButtons".
#pragma once

#include "control/recorder2000_tlb.h"

#include <atomic>
#include <string>

namespace tamsel::host {

class HostForm final : public IHostForm {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    HRESULT STDMETHODCALLTYPE FindControl(BSTR name, IUnknown** control) override;
    HRESULT STDMETHODCALLTYPE AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top,
                                         LONG width, LONG height) override;

    // What the last AddControl placed, as a line for the host's output.
    const std::string& Placement() const { return placement_; }

private:
    // The panel "pnlButtons".
    class Panel final : public IHostPanel {
    public:
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
        HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
        HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
        HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    } panel_;
    std::string placement_;
};

}  // namespace tamsel::host
