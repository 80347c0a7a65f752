#include "platform/sqlite/connection_object.h"

#include "platform/com/com_object.h"
#include "platform/com/module_object.h"

#include <atomic>

namespace tamsel::sqlite {

namespace {

std::atomic<int> liveObjects{0};

// No members are offered through late binding. It counts as one of the module's objects while
// the host holds it, so that the module is not unloaded under it.
class ConnectionObject final : public com::NoLateBinding<IDispatch>,
                               public ISqliteConnectionAccess,
                               private com::ModuleObject {
public:
    explicit ConnectionObject(db::Connection& connection) : connection_(&connection) { ++liveObjects; }
    ConnectionObject(const ConnectionObject&) = delete;
    ConnectionObject& operator=(const ConnectionObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IDispatch* dispatch = this;
        return com::AnswerQueryInterface(
            riid, object, {{IID_IUnknown, dispatch}, {IID_IDispatch, dispatch},
                           {IID_ISqliteConnectionAccess, static_cast<ISqliteConnectionAccess*>(this)}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

    db::Connection* STDMETHODCALLTYPE OpenConnection() override { return connection_; }
    void Detach() { connection_ = nullptr; }

private:
    friend class com::RefCount;  // the last Release deletes
    ~ConnectionObject() { --liveObjects; }

    com::RefCount refs_;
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
