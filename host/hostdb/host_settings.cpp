/*
 * Serves the host's settings object over COM inside this process. A class factory, registered
 * under a CLSID and a ProgID, creates settings objects that all share one HostSettingsState, so
 * the options given at registration reach every object and all of their calls are counted in one
 * log. The add-in reads the database's connection string, announces each connection it opens, and
 * asks for new keys, which are made on the announced connection when it exposes SQLite access.
 * Settings and user objects count themselves in one process-wide counter from construction to
 * deletion.
 */
#include "host/hostdb/host_settings.h"

#include "host/hostdb/host_keys.h"
#include "platform/com/com_error.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "platform/sqlite/connection_object.h"

#include <atomic>
#include <stdexcept>

namespace tamsel::hostdb {

namespace {

// Raised by every DispatchBase constructor and lowered by its destructor, so it counts settings
// and user objects but not factories; atomic so that objects made or deleted on different threads
// keep it exact.
std::atomic<int> liveObjects{0};

// IDispatch without late-bound members, as the host's early-bound interfaces are used here.
template <typename Interface>
class DispatchBase : public com::NoLateBinding<Interface> {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    // Release hands this to RefCount so the last release can delete the object; the virtual
    // destructor makes that delete run the derived class's destructor too.
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

protected:
    friend class com::RefCount;  // the last Release deletes
    DispatchBase() { ++liveObjects; }
    virtual ~DispatchBase() { --liveObjects; }
    // Gives the same Interface pointer for IUnknown, IDispatch and the object's own IID, so every
    // identity query of one object yields one pointer.
    HRESULT Answer(REFIID riid, REFIID own, void** object) {
        Interface* self = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {IID_IDispatch, self}, {own, self}});
    }

private:
    com::RefCount refs_;
};

// The out value is nulled before the conversion, so a failed conversion leaves the caller without
// a string; release passes ownership of the BSTR to the caller.
HRESULT PutText(const std::string& text, BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    return com::Guard("HostApplicationSettings", [&] { *out = com::UniqueBstr::FromUtf8(text).release(); });
}

class HostUser final : public DispatchBase<IHostUser> {
public:
    // The key is copied at creation, so one user object keeps the key it was made with.
    explicit HostUser(std::string key) : key_(std::move(key)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return Answer(riid, IID_IHostUser, object);
    }
    HRESULT STDMETHODCALLTYPE UserCall1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserKey(BSTR* key) override { return PutText(key_, key); }

private:
    std::string key_;
};

}  // namespace

struct HostSettingsState {
    HostSettingsOptions options;
    HostSettingsLog log;
};

namespace {

// Its failures leave error information and vouch for it (ISupportErrorInfo), as the host's
// automation objects do.
class HostSettings final : public DispatchBase<IHostApplicationSettings>, public ISupportErrorInfo {
public:
    explicit HostSettings(std::shared_ptr<HostSettingsState> state) : state_(std::move(state)) {}

    // ISupportErrorInfo is answered here because Answer only knows the settings interface; the
    // cast picks the second base's pointer, which differs from the one Answer hands out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_ISupportErrorInfo && object != nullptr) {
            *object = static_cast<ISupportErrorInfo*>(this);
            AddRef();
            return S_OK;
        }
        return Answer(riid, IID_IHostApplicationSettings, object);
    }
    // Both bases declare IUnknown's AddRef and Release; overriding them once here gives the
    // ISupportErrorInfo side the same reference count as the settings side.
    ULONG STDMETHODCALLTYPE AddRef() override { return DispatchBase::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DispatchBase::Release(); }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        // Only the settings interface vouches for its error information; IHostUser and any other
        // IID get S_FALSE.
        return riid == IID_IHostApplicationSettings ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE GetCurrentUser(IHostUser** user) override {
        if (user == nullptr)
            return E_POINTER;
        *user = nullptr;
        // The new user object's first reference goes straight to the caller, just as
        // CreateInstance's Attach takes the first reference of a new settings object; if
        // construction throws, the out value stays null.
        return com::Guard("HostApplicationSettings", [&] { *user = new HostUser(state_->options.userKey); });
    }

    HRESULT STDMETHODCALLTYPE SettingsCall2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall8() override { return E_NOTIMPL; }

    // A key free in the table. It is made on the connection the add-in announced, when that is
    // still open, so that it joins the add-in's transaction instead of waiting for its lock;
    // else on a short connection of the host's own.
    HRESULT STDMETHODCALLTYPE GetNewKey(BSTR tableName, BSTR* key) override {
        if (key == nullptr)
            return E_POINTER;
        *key = nullptr;
        return com::Guard("HostApplicationSettings", [&] {
            // Counted before the callback and the conversion run, so a call that then fails still
            // shows in the log.
            ++state_->log.newKeyCalls;
            if (state_->options.onNewKey)
                state_->options.onNewKey();
            const std::string table = com::Utf8FromBstr(tableName);
            std::string made;
            db::Connection* announced = AnnouncedConnection();
            if (announced != nullptr) {
                made = MakeNewKey(*announced, table);
            } else {
                // A new connection for each call, opened from the same connection string the
                // add-in is given; Commit is reached only after MakeNewKey returns, so a throwing
                // MakeNewKey leaves the transaction uncommitted.
                const auto own = db::OpenConnection(state_->options.connectionString);
                db::Transaction transaction(*own);
                made = MakeNewKey(*own, table);
                transaction.Commit();
            }
            *key = com::UniqueBstr::FromUtf8(made).release();
        });
    }

    HRESULT STDMETHODCALLTYPE SettingsCall10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall16() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall17() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall19() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetConnectionString(BSTR* connectionString) override {
        // Counted before PutText checks the out pointer, so a call with a null pointer is counted
        // too.
        ++state_->log.connectionStringCalls;
        return PutText(state_->options.connectionString, connectionString);
    }

    HRESULT STDMETHODCALLTYPE ConnectionOpened(IDispatch* connection) override {
        if (connection == nullptr)
            return E_POINTER;
        // Counted only after the null check, so the number passed to the callback matches valid
        // announcements, starting from 1.
        ++state_->log.connectionOpenedCalls;
        // A later announcement replaces the earlier connection, so GetNewKey only ever uses the
        // most recent one.
        connection_ = com::ComPtr<IDispatch>::Share(connection);
        // The connection is stored before the callback runs; a failure in the callback becomes
        // this call's result.
        if (state_->options.onConnectionOpened)
            return com::Guard("HostApplicationSettings",
                              [&] { state_->options.onConnectionOpened(state_->log.connectionOpenedCalls); });
        return S_OK;
    }

private:
    // Null when nothing was announced or the announced object has no SQLite access; any null
    // result, including one from OpenConnection, makes GetNewKey fall back to a connection of its
    // own.
    db::Connection* AnnouncedConnection() const {
        com::ComPtr<sqlite::ISqliteConnectionAccess> access;
        if (!connection_ || FAILED(connection_.As(sqlite::IID_ISqliteConnectionAccess, access)))
            return nullptr;
        return access->OpenConnection();
    }

    std::shared_ptr<HostSettingsState> state_;
    com::ComPtr<IDispatch> connection_;
};

class HostSettingsFactory final : public IClassFactory {
public:
    explicit HostSettingsFactory(std::shared_ptr<HostSettingsState> state) : state_(std::move(state)) {}
    HostSettingsFactory(const HostSettingsFactory&) = delete;
    HostSettingsFactory& operator=(const HostSettingsFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IClassFactory* self = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {IID_IClassFactory, self}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return com::Guard("HostApplicationSettings", [&] {
            // Attach takes the new object's first reference; QueryInterface adds the caller's
            // reference, and the ComPtr's own reference is dropped on leaving, so an unsupported
            // IID deletes the object again.
            const auto settings = com::ComPtr<IHostApplicationSettings>::Attach(new HostSettings(state_));
            com::ThrowIfFailed(settings->QueryInterface(riid, object), "No such interface supported");
        });
    }
    // Does nothing: the factory's lifetime rests on its reference count alone.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    friend class com::RefCount;  // the last Release deletes
    // Private so that the factory can only be destroyed through RefCount when its last reference
    // is released.
    ~HostSettingsFactory() = default;
    com::RefCount refs_;
    std::shared_ptr<HostSettingsState> state_;
};

std::u16string ProgId() { return port::Utf8ToUtf16(kHostSettingsProgId); }

}  // namespace

HostSettingsRegistration::HostSettingsRegistration(HostSettingsOptions options)
    : state_(std::make_shared<HostSettingsState>(HostSettingsState{std::move(options), {}})) {
    // COM's class table keeps its own reference to the registered factory, so this local reference
    // can be dropped when the constructor ends.
    const auto factory = com::ComPtr<IClassFactory>::Attach(new HostSettingsFactory(state_));
    com::ThrowIfFailed(CoRegisterClassObject(CLSID_HostApplicationSettings, factory.get(), CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, &cookie_),
                       "Cannot register the host settings class");
    const std::u16string progId = ProgId();
    const HRESULT hr = TamselRegisterProgID(progId.c_str(), CLSID_HostApplicationSettings);
    if (FAILED(hr)) {
        // The class is revoked before throwing because a constructor that throws never runs the
        // destructor, which would otherwise be the only place that withdraws it.
        CoRevokeClassObject(cookie_);
        com::ThrowIfFailed(hr, "Cannot register the host settings ProgID");
    }
}

HostSettingsRegistration::~HostSettingsRegistration() {
    // Withdraws the ProgID and then the class, the reverse of their registration order.
    const std::u16string progId = ProgId();
    TamselRevokeProgID(progId.c_str());
    CoRevokeClassObject(cookie_);
}

// A reference into the shared state, valid while this registration lives; counts keep rising as
// objects are used.
const HostSettingsLog& HostSettingsRegistration::log() const { return state_->log; }

IHostApplicationSettings* NewHostSettings(HostSettingsOptions options) {
    // The object gets a state of its own, so its log is not part of any registration's log.
    return new HostSettings(std::make_shared<HostSettingsState>(
        HostSettingsState{std::move(options), {}}));
}

int LiveHostObjects() { return liveObjects.load(); }

}  // namespace tamsel::hostdb
