// The add-in module as the host loads it: by path, through its exported class factory.
#pragma once

#include "platform/com/com_ptr.h"

#include <string>

namespace tamsel::host {

class AddinModule {
public:
    // Loads the module at path; throws std::runtime_error when it cannot be loaded.
    explicit AddinModule(const std::string& path);
    ~AddinModule();
    AddinModule(const AddinModule&) = delete;
    AddinModule& operator=(const AddinModule&) = delete;

    // Creates an object of the class through DllGetClassObject and IClassFactory.
    com::ComPtr<IUnknown> CreateObject(REFCLSID clsid) const;
    HRESULT CanUnloadNow() const;

private:
    void* handle_;
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    using CanUnloadNowFn = HRESULT (*)();
    GetClassObjectFn getClassObject_;
    CanUnloadNowFn canUnloadNow_;
};

}  // namespace tamsel::host
