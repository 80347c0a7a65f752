/*
 * Implements connection points for the control's outgoing interfaces and the enumerators over
 * them. A ConnectionPoint keeps its sinks in the order they were advised, with increasing cookies
 * and an upper limit on their number. After each change it reports the first remaining sink
 * through a callback. Its reference count is the container's. Enumerators hold a snapshot taken
 * when they are made, so a later Advise or Unadvise does not alter an enumeration under way.
 */
#include "control/connection_points.h"

#include "platform/com/com_object.h"

#include "platform/com/module_object.h"

#include <atomic>
#include <new>

namespace tamsel::control {
namespace {

// Items as an enumerator hands them out: each copy carries a reference of its own.
void Share(const com::ComPtr<IConnectionPoint>& item, IConnectionPoint*& out) {
    // Copying the ComPtr adds a reference and release hands it to the caller, who must release it.
    out = com::ComPtr<IConnectionPoint>(item).release();
}
// The caller owns the reference added to pUnk.
void Share(const CONNECTDATA& item, CONNECTDATA& out) {
    out = item;
    if (out.pUnk != nullptr)
        out.pUnk->AddRef();
}

// Owns its sink for the enumerator's snapshot, so a sink unadvised meanwhile stays alive while the
// enumerator lives. The CONNECTDATA it converts to only borrows that pointer.
struct HeldConnection {
    com::ComPtr<IUnknown> sink;
    DWORD cookie;
    operator CONNECTDATA() const { return {sink.get(), cookie}; }
};

// A snapshot enumerator over the items held, in the order given.
template <typename Interface, typename Item, typename Out>
class Enumerator final : public Interface, private com::ModuleObject {
public:
    Enumerator(const IID& iid, std::vector<Item> items) : iid_(iid), items_(std::move(items)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        Interface* self = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {iid_, self}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Out* out, ULONG* fetched) override {
        // A null fetched is allowed only when one item is asked for. Fewer items than asked gives
        // S_FALSE: with three items at position 2, Next(5) hands out one and sets fetched to 1.
        if (out == nullptr || (count > 1 && fetched == nullptr))
            return E_POINTER;
        ULONG given = 0;
        for (; given < count && position_ < items_.size(); ++given, ++position_) {
            if constexpr (std::is_same_v<Out, CONNECTDATA>)
                Share(static_cast<CONNECTDATA>(items_[position_]), out[given]);
            else
                Share(items_[position_], out[given]);
        }
        if (fetched != nullptr)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // Skipping past the end stops there and returns S_FALSE: with four items at position 3,
        // Skip(2) moves to 4.
        const std::size_t left = items_.size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Interface** copy) override {
        if (copy == nullptr)
            return E_POINTER;
        *copy = nullptr;
        try {
            // The clone copies the snapshot and starts where this enumerator stands; from then on
            // the two move independently.
            auto* clone = new Enumerator(iid_, items_);
            clone->position_ = position_;
            *copy = clone;
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    com::RefCount refs_;
    IID iid_;
    std::vector<Item> items_;
    std::size_t position_ = 0;
};

using ConnectionEnumerator = Enumerator<IEnumConnections, HeldConnection, CONNECTDATA>;
using PointEnumerator = Enumerator<IEnumConnectionPoints, com::ComPtr<IConnectionPoint>, IConnectionPoint*>;

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, const IID& iid, std::size_t maxSinks,
                                 SinksChanged changed)
    : container_(container), iid_(iid), maxSinks_(maxSinks), changed_(std::move(changed)) {}

// Answers only IUnknown and IConnectionPoint, and the AddRef goes to the container like all of
// this object's counting.
HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return container_.AddRef(); }
ULONG ConnectionPoint::Release() { return container_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr)
        return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr)
        return E_POINTER;
    container_.AddRef();
    *container = &container_;
    return S_OK;
}

// The cookie is zeroed before any check, so a failed call leaves 0. The sink must answer the
// point's interface, and the pointer that answered is the one stored. Once maxSinks_ sinks are
// connected, more are refused.
HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    if (sink == nullptr)
        return E_POINTER;
    if (connections_.size() >= maxSinks_)
        return CONNECT_E_CANNOTCONNECT;
    com::ComPtr<IUnknown> queried;
    const HRESULT hr = sink->QueryInterface(iid_, queried.put_void());
    if (FAILED(hr))
        return hr;
    if (!queried)
        return E_NOINTERFACE;
    try {
        // The cookie is handed out and advanced only after the push succeeds, so a failed push
        // uses up no cookie.
        connections_.push_back({nextCookie_, std::move(queried)});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *cookie = nextCookie_++;
    NotifyChanged();
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    // An unknown or already removed cookie returns CONNECT_E_NOCONNECTION without calling the
    // callback.
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->cookie == cookie) {
            // The sink is released only after the list no longer holds it.
            const com::ComPtr<IUnknown> leaving = std::move(it->sink);
            connections_.erase(it);
            NotifyChanged();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

// The enumerator takes its own reference to each sink now.
HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections == nullptr)
        return E_POINTER;
    *connections = nullptr;
    try {
        std::vector<HeldConnection> held;
        for (const auto& connection : connections_)
            held.push_back({connection.sink, connection.cookie});
        *connections = new ConnectionEnumerator(IID_IEnumConnections, std::move(held));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Returns owning copies, so the sinks outlive an Unadvise made while the caller walks them.
std::vector<com::ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
    std::vector<com::ComPtr<IUnknown>> sinks;
    for (const auto& connection : connections_)
        sinks.push_back(connection.sink);
    return sinks;
}

// The callback gets the earliest advised sink still connected, or null once the last one leaves.
// It runs after every successful Advise and Unadvise.
void ConnectionPoint::NotifyChanged() {
    if (changed_)
        changed_(connections_.empty() ? nullptr : connections_.front().sink.get());
}

// Takes a reference to each point now, and the enumerator's ComPtrs release them when it is
// destroyed.
IEnumConnectionPoints* NewConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points) {
    std::vector<com::ComPtr<IConnectionPoint>> held;
    for (IConnectionPoint* point : points)
        held.push_back(com::ComPtr<IConnectionPoint>::Share(point));
    return new PointEnumerator(IID_IEnumConnectionPoints, std::move(held));
}

}  // namespace tamsel::control
