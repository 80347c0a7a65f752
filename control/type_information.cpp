/*
 * Hands out the type information for the interface IID_IQuirlet_V2 and the class CLSID_Quirlet_V2.
 * On Windows it is read from the type library inside the module's own file, without registering
 * that library. Elsewhere it is a new DescribedTypeInfo that carries the GUID. Both paths set
 * *info to null first and turn away every other GUID with kElementNotFound, so on any failure the
 * caller holds nothing to release.
 */
#include "control/type_information.h"

#include "control/plovana_v2_ids.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/module.h"
#include "platform/ports/text.h"

#include <new>
#include <string>

namespace tamsel::control {

constexpr HRESULT kElementNotFound = static_cast<HRESULT>(0x8002802Bu);  // TYPE_E_ELEMENTNOTFOUND

#ifdef _WIN32

// The type library embedded in the module, loaded without registering it.
HRESULT GetQuirletTypeInfo(REFGUID guid, ITypeInfo** info) {
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (!(guid == IID_IQuirlet_V2) && !(guid == CLSID_Quirlet_V2))
        return kElementNotFound;
    try {
        const std::u16string path = port::Utf8ToUtf16(port::ModulePath());
        com::ComPtr<ITypeLib> library;
        const HRESULT hr = LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(path.c_str()), REGKIND_NONE, library.put());
        if (FAILED(hr))
            return hr;
        // The library is released when the function returns, while the ITypeInfo it hands out is a
        // separate reference owned by the caller.
        return library->GetTypeInfoOfGuid(guid, info);
    } catch (const std::bad_alloc&) {
        // Allocation failure in the path conversion becomes a status, because a COM caller cannot
        // receive a C++ exception.
        return E_OUTOFMEMORY;
    }
}

#else

HRESULT DescribedTypeInfo::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
        *object = static_cast<ITypeInfo*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// refs_ starts at 1, so the object new creates is already the caller's one reference.
ULONG DescribedTypeInfo::AddRef() { return ++refs_; }

ULONG DescribedTypeInfo::Release() {
    const ULONG left = --refs_;
    // The object deletes itself when its last reference goes, so left must be returned and this
    // must not be touched after the delete.
    if (left == 0)
        delete this;
    return left;
}

HRESULT GetQuirletTypeInfo(REFGUID guid, ITypeInfo** info) {
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (!(guid == IID_IQuirlet_V2) && !(guid == CLSID_Quirlet_V2))
        return kElementNotFound;
    try {
        *info = new DescribedTypeInfo(guid);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

#endif

}  // namespace tamsel::control
