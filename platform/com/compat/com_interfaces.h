// The COM interfaces the add-in uses, with the virtual-table layouts of the Windows SDK.
#pragma once

#include "com_types.h"

// Declared ahead because VARIANT's union points to IUnknown and IDispatch before they are defined,
// and IDispatch::GetTypeInfo returns ITypeInfo.
struct IUnknown;
struct IDispatch;
struct ITypeInfo;

// A record in a VARIANT; declared outside it, as an anonymous union holds no types.
struct BRECORD {
    // Two pointers, the union's widest member, which makes the union 16 bytes on 64-bit targets.
    void* pvRecord;
    void* pRecInfo;
};

// vt says which union member is live. VariantClear reads vt to decide what to free, so a member
// written without a matching vt is either freed wrongly or not freed at all.
struct VARIANT {
    VARTYPE vt;
    // The three reserved words after the two-byte vt put the union at offset 8. That gives the
    // 24-byte layout of a 64-bit Windows VARIANT: 8 bytes of header plus 16 for the union.
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        SHORT iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SHORT* piVal;
        LONG* plVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        // Used for any VT_BYREF pointer that has no typed member above.
        void* byref;
        std::int64_t llVal;
        BRECORD brecVal;
    };
};
using VARIANTARG = VARIANT;

// cArgs counts the entries of rgvarg and cNamedArgs the entries of rgdispidNamedArgs.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Invoke fills this when it returns DISP_E_EXCEPTION; the three BSTRs then belong to the caller.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    // When it is not null, the callee has left the other fields unfilled until the caller calls
    // this function.
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

// These three members come first in every interface declared here, which is why any of these
// interfaces can be used where an IUnknown is expected.
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    // Protected so that no interface pointer is deleted; an object ends at its last Release.
    ~IUnknown() = default;
};

// Only its identity is used here: type information is served by the control's own description.
struct ITypeInfo : IUnknown {
protected:
    ~ITypeInfo() = default;
};

struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count,
                                                    LCID lcid, DISPID* dispids) = 0;
    // argError receives the index in rgvarg of an argument that could not be used.
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags,
                                             DISPPARAMS* params, VARIANT* result,
                                             EXCEPINFO* exception, UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The getters hand out new BSTRs that the caller frees.
struct IErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

// VouchedErrorDescription accepts only S_OK from this call; any other answer means the object does
// not vouch for that interface.
struct ISupportErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// The standard interface identities, with the values Windows gives them.
extern "C" {
// C linkage keeps the symbol names unmangled, so these declarations and the definitions in
// guids.cpp name the same objects.
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
extern const IID IID_IErrorInfo;
extern const IID IID_ICreateErrorInfo;
extern const IID IID_ISupportErrorInfo;
extern const IID IID_NULL;
extern const IID GUID_NULL;
}

#include "com_connection_points.h"
