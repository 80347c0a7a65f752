// The plain types, status values and helper macros of COM, laid out as on Windows.
#pragma once

#include <cstdint>
#include <cstring>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using OLE_COLOR = DWORD;
using DATE = double;
using SCODE = LONG;

#ifndef TRUE
// Guarded so that a TRUE already defined elsewhere is not redefined.
#define TRUE 1
#define FALSE 0
#endif

// x86-64 and the other POSIX targets have one calling convention.
#define STDMETHODCALLTYPE
// extern "C" keeps exported functions at their plain, unmangled names.
#define STDAPI extern "C" HRESULT
#define STDAPI_(type) extern "C" type

// Sixteen bytes with no padding (4 + 2 + 2 + 8), which is what allows IsEqualGUID to compare with
// memcmp.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
// Lets IIDs and CLSIDs also be compared with ==, through the same byte comparison.
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// The sign bit decides: S_FALSE (1) succeeds, while 0x80004005 read as int32 is negative and
// fails.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Casting through uint32_t keeps the same 32 bits, so a literal such as 0x80004005 becomes a
// negative HRESULT.
#define MAKE_HRESULT_VALUE(v) static_cast<HRESULT>(static_cast<std::uint32_t>(v))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MAKE_HRESULT_VALUE(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MAKE_HRESULT_VALUE(0x80004002u);
constexpr HRESULT E_POINTER = MAKE_HRESULT_VALUE(0x80004003u);
constexpr HRESULT E_FAIL = MAKE_HRESULT_VALUE(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MAKE_HRESULT_VALUE(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MAKE_HRESULT_VALUE(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MAKE_HRESULT_VALUE(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MAKE_HRESULT_VALUE(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MAKE_HRESULT_VALUE(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MAKE_HRESULT_VALUE(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = MAKE_HRESULT_VALUE(0x800401F3u);
constexpr HRESULT CONNECT_E_NOCONNECTION = MAKE_HRESULT_VALUE(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = MAKE_HRESULT_VALUE(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MAKE_HRESULT_VALUE(0x80040202u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MAKE_HRESULT_VALUE(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MAKE_HRESULT_VALUE(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MAKE_HRESULT_VALUE(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MAKE_HRESULT_VALUE(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MAKE_HRESULT_VALUE(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MAKE_HRESULT_VALUE(0x80020007u);
constexpr HRESULT DISP_E_EXCEPTION = MAKE_HRESULT_VALUE(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MAKE_HRESULT_VALUE(0x8002000Eu);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MAKE_HRESULT_VALUE(0x8002802Bu);
// Has the same value as CONNECT_E_ADVISELIMIT, so which of the two a status means depends on the
// call that returned it.
constexpr HRESULT SELFREG_E_CLASS = MAKE_HRESULT_VALUE(0x80040201u);

// VARIANT_TRUE has all bits set, not 1, so a VARIANT_BOOL should be tested against VARIANT_FALSE
// rather than compared with TRUE.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Class contexts for CoCreateInstance.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_SERVER = 0x15;
// Context values are bits that combine: CLSCTX_ALL, 0x17, includes the in-process bit 0x1 and the
// local bit 0x4.
constexpr DWORD CLSCTX_ALL = 0x17;
// Lets one registered class object serve any number of creation requests.
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Variant types used by the automation calls.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    // A flag ORed onto a base type: VT_BYREF | VT_BSTR is 0x4008, and the value is then read
    // through pbstrVal.
    VT_BYREF = 0x4000
};

// Bit flags: a caller that does not know whether a member is a method or a property can pass
// DISPATCH_METHOD | DISPATCH_PROPERTYGET, which is 3.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
// GetIDsOfNames writes this for a name it does not know.
constexpr DISPID DISPID_UNKNOWN = -1;
// The named-argument identity that a property put passes in rgdispidNamedArgs for the value being
// assigned.
constexpr DISPID DISPID_PROPERTYPUT = -3;
