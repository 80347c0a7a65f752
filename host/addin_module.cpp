/*
 * Loads a module by path with dlopen and binds its two class-factory exports; a module lacking
 * either is closed again and rejected, so a constructed AddinModule always holds both function
 * pointers. Objects are made in two calls, the class factory first and then the instance, and the
 * handle is never closed after construction.
 */
#include "host/addin_module.h"

#include "platform/com/com_error.h"

#include <stdexcept>

#include <dlfcn.h>

namespace tamsel::host {

// RTLD_NOW resolves every symbol at load, so an unresolved import fails here rather than at a
// later call.
AddinModule::AddinModule(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr)
        throw std::runtime_error("Cannot load the add-in module " + path + ": " + ::dlerror());
    getClassObject_ = reinterpret_cast<GetClassObjectFn>(::dlsym(handle_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<CanUnloadNowFn>(::dlsym(handle_, "DllCanUnloadNow"));
    if (getClassObject_ == nullptr || canUnloadNow_ == nullptr) {
        ::dlclose(handle_);
        throw std::runtime_error("The module " + path + " exports no class factory");
    }
}

// The module stays mapped: objects it made may still be referenced while the host ends.
AddinModule::~AddinModule() = default;

com::ComPtr<IUnknown> AddinModule::CreateObject(REFCLSID clsid) const {
    com::ComPtr<IClassFactory> factory;
    com::ThrowIfFailed(getClassObject_(clsid, IID_IClassFactory, factory.put_void()), "DllGetClassObject failed");
    com::ComPtr<IUnknown> object;
    com::ThrowIfFailed(factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()), "CreateInstance failed");
    return object;
}

HRESULT AddinModule::CanUnloadNow() const { return canUnloadNow_(); }

}  // namespace tamsel::host
