#include "platform/sqlite/connection_object.h"

#include <atomic>

namespace tamsel::sqlite {

namespace {

std::atomic<int> liveObjects{0};

class ConnectionObject final : public IDispatch, public ISqliteConnectionAccess {
public:
    explicit ConnectionObject(db::Connection& connection) : connection_(&connection) { ++liveObjects; }
    ConnectionObject(const ConnectionObject&) = delete;
    ConnectionObject& operator=(const ConnectionObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else if (riid == IID_ISqliteConnectionAccess)
            *object = static_cast<ISqliteConnectionAccess*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // No members are offered through late binding.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* dispids) override {
        for (UINT i = 0; dispids != nullptr && i < count; ++i)
            dispids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    db::Connection* STDMETHODCALLTYPE OpenConnection() override { return connection_; }
    void Detach() { connection_ = nullptr; }

private:
    ~ConnectionObject() { --liveObjects; }

    std::atomic<ULONG> refs_{1};
    db::Connection* connection_;
};

}  // namespace

com::ComPtr<IDispatch> MakeConnectionObject(db::Connection& connection) {
    return com::ComPtr<IDispatch>::Attach(new ConnectionObject(connection));
}

void DetachConnectionObject(IDispatch* object) {
    if (object != nullptr)
        static_cast<ConnectionObject*>(object)->Detach();
}

int LiveConnectionObjects() { return liveObjects.load(); }

}  // namespace tamsel::sqlite
