// The parts every small COM object of ours repeats: its reference count, QueryInterface from
// a table, and IDispatch for objects that are used through their virtual tables only.
#pragma once

#include "platform/com/com.h"

#include <atomic>
#include <initializer_list>

namespace tamsel::com {

// The reference count of an object made with new; the last Release deletes it.
class RefCount {
public:
    ULONG Add() { return ++refs_; }
    template <typename Object>
    ULONG Release(Object* self) {
        const ULONG left = --refs_;
        if (left == 0)
            delete self;
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

// One row of a QueryInterface table: an interface identity and the object's pointer for it.
struct InterfaceEntry {
    const IID& iid;
    IUnknown* pointer;
};

// The first row whose identity matches answers, with a new reference; else E_NOINTERFACE.
inline HRESULT AnswerQueryInterface(REFIID riid, void** object, std::initializer_list<InterfaceEntry> table) {
    if (object == nullptr)
        return E_POINTER;
    for (const InterfaceEntry& entry : table) {
        if (IsEqualIID(riid, entry.iid)) {
            entry.pointer->AddRef();
            *object = entry.pointer;
            return S_OK;
        }
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// IDispatch that offers no members to late binding.
template <typename Interface>
class NoLateBinding : public Interface {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* dispids) override {
        for (UINT i = 0; dispids != nullptr && i < count; ++i)
            dispids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    ~NoLateBinding() = default;
};

}  // namespace tamsel::com
