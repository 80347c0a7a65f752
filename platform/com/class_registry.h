// How the class table reaches classes that no running program registered: on Windows the
// system reads the registry; here a resolver (installed by the registry layer) does that.
#pragma once

#include "compat/com_runtime.h"

#include <memory>

namespace tamsel::com {

class ClassResolverBase {
public:
    virtual ~ClassResolverBase() = default;
    virtual bool ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) = 0;
    virtual HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) = 0;
};
using ClassResolver = std::shared_ptr<ClassResolverBase>;

TAMSEL_SYSTEM_API void SetClassResolver(ClassResolver resolver);

}  // namespace tamsel::com
