// Type information of the control: that of IQuirlet_V2 for IDispatch::GetTypeInfo, that of
// the class Quirlet_V2 for IProvideClassInfo.
#pragma once

#include "platform/com/module_object.h"
#include "platform/com/com.h"

namespace tamsel::control {

// guid is IID_IQuirlet_V2 or CLSID_Quirlet_V2; stores null and fails for any other.
HRESULT GetQuirletTypeInfo(REFGUID guid, ITypeInfo** info);

#ifndef _WIN32
// Where there is no type library loader, the type information is an object that names the
// described type; late-bound calls are served from the description itself.
class DescribedTypeInfo final : public ITypeInfo, private com::ModuleObject {
public:
    explicit DescribedTypeInfo(const GUID& guid) : guid_(guid) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    const GUID& Guid() const { return guid_; }

private:
    ULONG refs_ = 1;
    GUID guid_;
};
#endif

}  // namespace tamsel::control
