#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/module_object.h"
#include "platform/ports/text.h"

#include <atomic>
#include <cstdio>

namespace tamsel::com {

namespace {
// OLECHAR is wchar_t on Windows and char16_t here; both are UTF-16 code units.
const OLECHAR* AsOle(const std::u16string& text) { return reinterpret_cast<const OLECHAR*>(text.c_str()); }
}  // namespace

UniqueBstr UniqueBstr::FromUtf8(std::string_view text) {
    const std::u16string wide = port::Utf8ToUtf16(text);
    BSTR made = SysAllocStringLen(AsOle(wide), static_cast<UINT>(wide.size()));
    if (made == nullptr)
        throw std::bad_alloc();
    return UniqueBstr(made);
}

std::string UniqueBstr::Utf8() const { return Utf8FromBstr(bstr_); }

std::string Utf8FromBstr(BSTR text) {
    if (text == nullptr)
        return std::string();
    return port::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

std::string GuidToString(REFGUID guid) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

void ThrowIfFailed(HRESULT hr, const std::string& what) {
    if (SUCCEEDED(hr))
        return;
    std::string message = what;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        UniqueBstr description;
        if (SUCCEEDED(info->GetDescription(description.put())) && SysStringLen(description.get()) > 0)
            message = description.Utf8();
    }
    throw ComError(hr, message);
}

void PostErrorInfo(const std::string& description, const std::string& source) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put())))
        return;
    try {
        UniqueBstr text = UniqueBstr::FromUtf8(description);
        UniqueBstr from = UniqueBstr::FromUtf8(source);
        create->SetDescription(text.get());
        create->SetSource(from.get());
    } catch (const std::bad_alloc&) {
        return;
    }
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.As(IID_IErrorInfo, info)))
        SetErrorInfo(0, info.get());
}

}  // namespace tamsel::com

namespace tamsel::com {

// Defined here, out of line: each module that links the COM helpers keeps its own count.
namespace {
std::atomic<long> moduleObjects{0};
}  // namespace

void ModuleObject::Add() { ++moduleObjects; }
void ModuleObject::Remove() { --moduleObjects; }
long ModuleObject::Live() { return moduleObjects.load(); }

}  // namespace tamsel::com
