// The module's exports: the control class's factory, the unload test and self-registration.
// The first request for the class factory binds the geodetic library, once: binding it while
// the module loads would load a library under the loader lock, which can deadlock. No command
// can run before a control exists, and none exists before the factory was asked for.
#include "control/class_factory.h"
#include "control/plovana_v2_ids.h"
#include "control/server_registration.h"
#include "grid/geodll32.h"
#include "platform/ports/module.h"

#ifdef _WIN32
// Tamsel.def names the exports, undecorated.
#define TAMSEL_EXPORT extern "C"
#else
#define TAMSEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
tamsel::control::QuirletFactory gFactory(tamsel::control::AddinCommands());
}  // namespace

TAMSEL_EXPORT HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_Quirlet_V2))
        return CLASS_E_CLASSNOTAVAILABLE;
    try {
        tamsel::grid::BindGeoDll();
    } catch (...) {
        return E_UNEXPECTED;
    }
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
