// The COM runtime services (ole32 and oleaut32 on Windows) that the add-in calls.
// They live in one shared library so that the host and every module share them.
#pragma once

#include "com_interfaces.h"

#define TAMSEL_SYSTEM_API __attribute__((visibility("default")))

extern "C" {
TAMSEL_SYSTEM_API BSTR SysAllocString(const OLECHAR* text);
TAMSEL_SYSTEM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
TAMSEL_SYSTEM_API void SysFreeString(BSTR text);
TAMSEL_SYSTEM_API UINT SysStringLen(BSTR text);

TAMSEL_SYSTEM_API void VariantInit(VARIANT* value);
TAMSEL_SYSTEM_API HRESULT VariantClear(VARIANT* value);

TAMSEL_SYSTEM_API HRESULT CreateErrorInfo(ICreateErrorInfo** info);
TAMSEL_SYSTEM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
TAMSEL_SYSTEM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

TAMSEL_SYSTEM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
TAMSEL_SYSTEM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
TAMSEL_SYSTEM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
TAMSEL_SYSTEM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context,
                                           REFIID riid, void** object);
TAMSEL_SYSTEM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved,
                                           REFIID riid, void** object);
// A process registers a class object together with the ProgID it answers to; on Windows
// the ProgID comes from the registry, here the registering process names it.
TAMSEL_SYSTEM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context,
                                                DWORD flags, DWORD* cookie);
TAMSEL_SYSTEM_API HRESULT CoRevokeClassObject(DWORD cookie);
TAMSEL_SYSTEM_API HRESULT TamselRegisterProgID(LPCOLESTR progId, REFCLSID clsid);
TAMSEL_SYSTEM_API HRESULT TamselRevokeProgID(LPCOLESTR progId);
}
