// The standard interface identities and the text form of a GUID.
#include "compat/com_runtime.h"

#include <cstdio>
#include <string>

extern "C" {
// C linkage matches the extern "C" declarations in com_interfaces.h, so every translation unit
// links to these single definitions.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
}

extern "C" int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
    constexpr int kLength = 39;  // braces, 32 digits, 4 hyphens and the terminating zero
    // size counts OLECHARs. A buffer shorter than 39 gets nothing written, and the result is 0.
    if (buffer == nullptr || size < kLength)
        return 0;
    char text[kLength];
    // Data1 is uint32_t, which matches %08X. Each field is zero-padded to its width, so the text
    // is always 38 characters.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    // Copies the terminating zero too. Every character is ASCII, so each byte widens directly to
    // one OLECHAR.
    for (int i = 0; i < kLength; ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    return kLength;
}

extern "C" HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (text == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    std::string narrow;
    // A unit above 0x7F cannot be part of the text form and is rejected before narrowing could cut
    // it down.
    for (const OLECHAR* p = text; *p != u'\0'; ++p) {
        if (*p > 0x7F)
            return CO_E_CLASSSTRING;
        narrow.push_back(static_cast<char>(*p));
    }
    unsigned int d1 = 0, d2 = 0, d3 = 0, b[8] = {};
    int consumed = 0;
    // %n is stored only if matching gets past the closing brace, so consumed stays 0 when the
    // brace is missing.
    const int fields =
        std::sscanf(narrow.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &d1, &d2, &d3, &b[0],
                    &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &consumed);
    // Requiring all 11 fields, a length of 38 and 38 characters consumed rejects trailing text.
    // For example, a 40-character string with two characters after the brace fails.
    if (fields != 11 || narrow.size() != 38 || consumed != 38)
        return CO_E_CLASSSTRING;
    clsid->Data1 = d1;
    clsid->Data2 = static_cast<std::uint16_t>(d2);
    clsid->Data3 = static_cast<std::uint16_t>(d3);
    for (int i = 0; i < 8; ++i)
        clsid->Data4[i] = static_cast<std::uint8_t>(b[i]);
    return S_OK;
}
