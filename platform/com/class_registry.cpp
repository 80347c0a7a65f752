// The process's class table: class objects registered by a running program, and the
// ProgIDs they answer to. Creation by CLSID or ProgID looks here first.
#include "compat/com_runtime.h"
#include "class_registry.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One CoRegisterClassObject call; the table holds a reference on factory until its cookie is
// revoked.
struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* factory;
};

struct ClassTable {
    std::mutex lock;
    std::vector<Registration> classes;
    std::map<std::u16string, CLSID> progIds;  // keys in lower case
    // Cookies start at 1 and grow by one per registration, so a revoked cookie is not handed out
    // again.
    DWORD nextCookie = 1;
    tamsel::com::ClassResolver resolver;
};

ClassTable& Table() {
    static ClassTable table;  // lives as long as the process, like the system's
    return table;
}

// Folds only A to Z, so ProgID lookups ignore ASCII case alone: "Ab.C" and "AB.c" share a key.
std::u16string Lower(LPCOLESTR text) {
    std::u16string result;
    for (const OLECHAR* p = text; *p != u'\0'; ++p)
        result.push_back(*p >= u'A' && *p <= u'Z' ? static_cast<OLECHAR>(*p + 32) : *p);
    return result;
}

}  // namespace

namespace tamsel::com {
void SetClassResolver(ClassResolver resolver) {
    std::lock_guard guard(Table().lock);
    Table().resolver = std::move(resolver);
}
}  // namespace tamsel::com

extern "C" HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD /*context*/,
                                         DWORD /*flags*/, DWORD* cookie) {
    if (factory == nullptr || cookie == nullptr)
        return E_INVALIDARG;
    auto& table = Table();
    std::lock_guard guard(table.lock);
    factory->AddRef();
    *cookie = table.nextCookie++;
    table.classes.push_back({*cookie, clsid, factory});
    return S_OK;
}

extern "C" HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* factory = nullptr;
    {
        auto& table = Table();
        std::lock_guard guard(table.lock);
        // Only the first registration with this cookie is removed; an unknown cookie leaves
        // factory null.
        for (auto it = table.classes.begin(); it != table.classes.end(); ++it) {
            if (it->cookie == cookie) {
                factory = it->factory;
                table.classes.erase(it);
                break;
            }
        }
    }
    // Release runs after the lock is let go, so a factory destroyed by it can call back into the
    // table without deadlocking on the mutex.
    if (factory == nullptr)
        return E_INVALIDARG;
    factory->Release();
    return S_OK;
}

extern "C" HRESULT TamselRegisterProgID(LPCOLESTR progId, REFCLSID clsid) {
    if (progId == nullptr)
        return E_INVALIDARG;
    std::lock_guard guard(Table().lock);
    // Registering a ProgID again replaces its CLSID.
    Table().progIds[Lower(progId)] = clsid;
    return S_OK;
}

extern "C" HRESULT TamselRevokeProgID(LPCOLESTR progId) {
    if (progId == nullptr)
        return E_INVALIDARG;
    std::lock_guard guard(Table().lock);
    // A ProgID that was never registered gives E_INVALIDARG.
    return Table().progIds.erase(Lower(progId)) == 1 ? S_OK : E_INVALIDARG;
}

extern "C" HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    tamsel::com::ClassResolver resolver;
    {
        auto& table = Table();
        std::lock_guard guard(table.lock);
        const auto found = table.progIds.find(Lower(progId));
        if (found != table.progIds.end()) {
            *clsid = found->second;
            return S_OK;
        }
        // The resolver is copied under the lock and called outside it; the shared_ptr copy keeps
        // it alive even if SetClassResolver replaces it meanwhile.
        resolver = table.resolver;
    }
    if (resolver && resolver->ClsidFromProgId(progId, clsid))
        return S_OK;
    return CO_E_CLASSSTRING;
}

extern "C" HRESULT CoGetClassObject(REFCLSID clsid, DWORD /*context*/, void* /*reserved*/,
                                    REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    tamsel::com::ClassResolver resolver;
    {
        auto& table = Table();
        std::lock_guard guard(table.lock);
        // Where a CLSID is registered more than once, the earliest registration answers.
        for (const auto& registration : table.classes) {
            if (registration.clsid == clsid)
                return registration.factory->QueryInterface(riid, object);
        }
        resolver = table.resolver;
    }
    // With no running registration, the resolver's status is returned as it is; with no resolver,
    // REGDB_E_CLASSNOTREG.
    if (resolver)
        return resolver->GetClassObject(clsid, riid, object);
    return REGDB_E_CLASSNOTREG;
}

extern "C" HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                                    void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, object);
    // The reference CoGetClassObject returned is dropped whether CreateInstance succeeded or not.
    factory->Release();
    return hr;
}
