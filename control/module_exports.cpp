// The module's exports: the control class's factory, the unload test and self-registration.
// Loading the module also binds the geodetic library, once.
#include "control/class_factory.h"
#include "control/plovana_v2_ids.h"
#include "control/server_registration.h"
#include "grid/geodll32.h"
#include "platform/ports/module.h"

#ifdef _WIN32
#define TAMSEL_EXPORT extern "C" __declspec(dllexport)
#else
#define TAMSEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
tamsel::control::QuirletFactory gFactory(tamsel::control::AddinCommands());
const bool gGeoDllBound = (tamsel::grid::BindGeoDll(), true);
}  // namespace

TAMSEL_EXPORT HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_Quirlet_V2))
        return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(riid, object);
}

TAMSEL_EXPORT HRESULT STDMETHODCALLTYPE DllCanUnloadNow() { return tamsel::control::CanUnloadNow(); }

TAMSEL_EXPORT HRESULT STDMETHODCALLTYPE DllRegisterServer() {
    try {
        return tamsel::control::RegisterServer(tamsel::port::ModulePath());
    } catch (...) {
        return E_FAIL;
    }
}

TAMSEL_EXPORT HRESULT STDMETHODCALLTYPE DllUnregisterServer() { return tamsel::control::UnregisterServer(); }
