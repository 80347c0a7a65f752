/*
 * Implements the class factory for Quirlet_V2 controls and the module's unload check. The factory
 * is not counted: AddRef and Release return fixed numbers and nothing deletes it. CreateInstance
 * builds a control over the command set given to the factory and hands back the interface the
 * caller asked for. Server locks live in a module-wide atomic that CanUnloadNow reads together
 * with the count of live objects.
 */
#include "control/class_factory.h"

#include "platform/com/module_object.h"
#include "control/quirlet_v2.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

namespace tamsel::control {
namespace {
std::atomic<long> gLocks{0};
}

// The factory lives as long as the module; its reference count does not govern it.
HRESULT QuirletFactory::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG QuirletFactory::AddRef() { return 2; }
ULONG QuirletFactory::Release() { return 1; }

HRESULT QuirletFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    // The new control is attached and then queried for riid; the reference the caller receives is
    // the one QueryInterface added.
    return com::Guard(kErrorSource, [&] {
        const auto control = com::ComPtr<IHostAddin>::Attach(TQuirlet_V2::Create(commands_));
        com::ThrowIfFailed(control->QueryInterface(riid, object), "Interface not supported");
    });
}

// The lock count is atomic, so calls from several threads keep it exact.
HRESULT QuirletFactory::LockServer(BOOL lock) {
    if (lock)
        ++gLocks;
    else
        --gLocks;
    return S_OK;
}

long QuirletFactory::Locks() { return gLocks; }

// Unloading is allowed only when no control, no other module object and no server lock remains.
HRESULT CanUnloadNow() {
    return TQuirlet_V2::LiveObjects() == 0 && com::ModuleObject::Live() == 0 && QuirletFactory::Locks() == 0 ? S_OK
                                                                                                 : S_FALSE;
}

}  // namespace tamsel::control
