// Connection points of the control: one per outgoing interface, each a part of the control
// object (its references count the control's), with the sinks connected to it.
#pragma once

#include "platform/com/com_ptr.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tamsel::control {

class ConnectionPoint final : public IConnectionPoint {
public:
    // Called after every change of the sinks with the first sink (queried for the point's
    // interface), or null when none is left.
    using SinksChanged = std::function<void(IUnknown* firstSink)>;

    ConnectionPoint(IConnectionPointContainer& container, const IID& iid, std::size_t maxSinks, SinksChanged changed);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // A sink beyond maxSinks is refused with CONNECT_E_CANNOTCONNECT; a sink without the
    // point's interface with the status of that query.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

    const IID& Iid() const { return iid_; }
    // The connected sinks, each as the point's interface.
    std::vector<com::ComPtr<IUnknown>> Sinks() const;

private:
    struct Connection {
        DWORD cookie;
        com::ComPtr<IUnknown> sink;
    };
    void NotifyChanged();

    IConnectionPointContainer& container_;
    IID iid_;
    std::size_t maxSinks_;
    SinksChanged changed_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

// An enumerator over the given connection points (each AddRef'd by the enumerator).
IEnumConnectionPoints* NewConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points);

}  // namespace tamsel::control
