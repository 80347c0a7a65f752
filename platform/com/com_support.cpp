/*
 * Bridges C++ code and COM errors and text. It converts BSTRs to and from UTF-8, prints GUIDs and
 * status codes, turns failing HRESULTs into ComError exceptions, posts error objects for callers
 * and keeps the module's live-object count. ThrowIfFailed asks VouchedErrorDescription for the
 * thread's error object before it falls back to StatusText. PostErrorInfo fills the per-thread
 * slot that GetErrorInfo empties when it reads it, so each posted error can be read only once.
 */
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/module_object.h"
#include "platform/ports/text.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tamsel::com {

namespace {
// OLECHAR is wchar_t on Windows and char16_t here; both are UTF-16 code units.
const OLECHAR* AsOle(const std::u16string& text) { return reinterpret_cast<const OLECHAR*>(text.c_str()); }
}  // namespace

// Converts to UTF-16 first and passes the explicit length, so zero characters inside text are kept
// in the BSTR rather than ending it.
UniqueBstr UniqueBstr::FromUtf8(std::string_view text) {
    const std::u16string wide = port::Utf8ToUtf16(text);
    BSTR made = SysAllocStringLen(AsOle(wide), static_cast<UINT>(wide.size()));
    // A null result is reported as std::bad_alloc, as the declaration promises; the converted
    // u16string is destroyed as the throw leaves scope.
    if (made == nullptr)
        throw std::bad_alloc();
    return UniqueBstr(made);
}

std::string UniqueBstr::Utf8() const { return Utf8FromBstr(bstr_); }

// Reads the length prefix through SysStringLen instead of scanning for a zero, so embedded zeros
// are kept; the cast works because OLECHAR is a 16-bit unit on both platforms.
std::string Utf8FromBstr(BSTR text) {
    if (text == nullptr)
        return std::string();
    return port::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

std::string GuidToString(REFGUID guid) {
    char text[40];
    // Data1 is cast to unsigned long so that %lX matches on every platform. Each field is
    // zero-padded, so the 38 characters plus the terminator always fit the 40-byte buffer: for
    // example, a Data2 of 0xAB prints as 00AB.
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

#ifdef _WIN32
std::string StatusText(HRESULT hr) {
    wchar_t buffer[512];
    // Language 0 lets the system choose. The 512 counts wide characters, matching the buffer. A
    // zero return, for a code the system has no text for, falls through to the hexadecimal form.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(hr), 0, buffer, 512, nullptr);
    // The system's texts end in a full stop and a line break; a message goes on after them.
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.'))
        --length;
    if (length > 0)
        return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}
#else
// The statuses COM calls give most, worded as Windows words them.
std::string StatusText(HRESULT hr) {
    struct Known {
        HRESULT status;
        const char* text;
    };
    // Searched linearly. Any status not listed, success codes included, falls to the hexadecimal
    // form: S_OK gives "Error 0x00000000".
    static constexpr Known known[] = {
        {CO_E_CLASSSTRING, "Invalid class string"},
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {E_NOINTERFACE, "No such interface supported"},
        {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
        {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"},
        {E_INVALIDARG, "The parameter is incorrect"},
        {E_POINTER, "Invalid pointer"},
        {E_NOTIMPL, "Not implemented"},
        {E_FAIL, "Unspecified error"},
        {E_UNEXPECTED, "Catastrophic failure"},
    };
    for (const Known& entry : known) {
        if (entry.status == hr)
            return entry.text;
    }
    char text[32];
    // Going through uint32_t first keeps a negative HRESULT to eight digits. Where long is 64
    // bits, a failure such as 0x8004ABCD would otherwise widen to 0xFFFFFFFF8004ABCD.
    std::snprintf(text, sizeof text, "Error 0x%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
    return text;
}
#endif

// Returns the text of the thread's error object only when object says, through ISupportErrorInfo,
// that it sets error information for iid; otherwise it returns the empty text. The error object is
// taken, and so cleared from the thread, even when it is not used.
std::string VouchedErrorDescription(IUnknown* object, REFIID iid) {
    // Taken first, whatever the object says: the QueryInterface below may leave its own.
    ComPtr<IErrorInfo> info;
    // GetErrorInfo returns S_FALSE when no error object was set, so only S_OK goes on.
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return std::string();
    // With no object to vouch for the text, as in the two-argument ThrowIfFailed, the error object
    // is still consumed and then dropped.
    if (object == nullptr)
        return std::string();
    ComPtr<ISupportErrorInfo> support;
    // A failed query and any answer other than S_OK are both treated the same way: the stored text
    // may belong to some other call, so it is not used.
    if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.put_void())) || !support ||
        support->InterfaceSupportsErrorInfo(iid) != S_OK)
        return std::string();
    UniqueBstr description;
    // description owns the returned BSTR and frees it on every path out.
    if (FAILED(info->GetDescription(description.put())))
        return std::string();
    return description.Utf8();
}

// Does nothing for success codes, S_FALSE included. Otherwise the exception carries the object's
// own description when it vouches for one. If not, it carries what joined to the status text: off
// Windows, REGDB_E_CLASSNOTREG with what "Opening" gives "Opening: Class not registered".
void ThrowIfFailed(HRESULT hr, IUnknown* object, REFIID iid, const std::string& what) {
    if (SUCCEEDED(hr))
        return;
    std::string message = VouchedErrorDescription(object, iid);
    if (message.empty())
        message = what + ": " + StatusText(hr);
    throw ComError(hr, message);
}

// Passes no object, so the message is always built from what and the status text.
void ThrowIfFailed(HRESULT hr, const std::string& what) { ThrowIfFailed(hr, nullptr, IID_NULL, what); }

// Every failure along the way is silent and leaves the thread's current error object as it was.
void PostErrorInfo(const std::string& description, const std::string& source) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put())))
        return;
    try {
        // If either conversion runs out of memory, nothing is posted and create is released by its
        // owner. The statuses of the two setters are not checked.
        UniqueBstr text = UniqueBstr::FromUtf8(description);
        UniqueBstr from = UniqueBstr::FromUtf8(source);
        create->SetDescription(text.get());
        create->SetSource(from.get());
    } catch (const std::bad_alloc&) {
        return;
    }
    ComPtr<IErrorInfo> info;
    // SetErrorInfo takes its own reference, so info can drop its reference when it leaves scope.
    if (SUCCEEDED(create.As(IID_IErrorInfo, info)))
        SetErrorInfo(0, info.get());
}

}  // namespace tamsel::com

namespace tamsel::com {

// Defined here, out of line: each module that links the COM helpers keeps its own count.
namespace {
// Atomic so that increments and decrements made on different threads are not lost.
std::atomic<long> moduleObjects{0};
}  // namespace

void ModuleObject::Add() { ++moduleObjects; }
void ModuleObject::Remove() { --moduleObjects; }
// A snapshot: other threads may change the count right after it is read.
long ModuleObject::Live() { return moduleObjects.load(); }

}  // namespace tamsel::com
