// Encodings through the system's own conversions: UTF-8 (CP_UTF8) inside, UTF-16 at the
// W functions, and the process's ANSI code page (CP_ACP) for files and tool output.
#include "platform/ports/text.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace tamsel::win32 {
namespace {

int LengthForApi(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("text too long to convert");
    return static_cast<int>(size);
}

std::wstring ToUtf16(UINT codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int length = LengthForApi(bytes.size());
    const int count = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (count <= 0)
        throw std::runtime_error("text cannot be converted to UTF-16");
    std::wstring result(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), length, result.data(), count);
    return result;
}

std::string FromUtf16(UINT codePage, DWORD flags, std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = LengthForApi(text.size());
    const int count = ::WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        throw std::runtime_error("text cannot be converted from UTF-16");
    std::string result(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(codePage, flags, text.data(), length, result.data(), count, nullptr, nullptr);
    return result;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A character beyond the basic plane is one character, so it becomes one "?" in the code
// page, not one for each of its two UTF-16 units.
std::wstring OneUnitPerCharacter(std::wstring text) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            text[out++] = L'?';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    return text;
}

}  // namespace

std::wstring Wide(std::string_view utf8) { return ToUtf16(CP_UTF8, utf8); }

std::string Narrow(std::wstring_view text) { return FromUtf16(CP_UTF8, 0, text); }

}  // namespace tamsel::win32

namespace tamsel::port {

std::u16string Utf8ToUtf16(std::string_view text) {
    const std::wstring wide = win32::Wide(text);
    return std::u16string(wide.begin(), wide.end());
}

std::string Utf16ToUtf8(std::u16string_view text) { return win32::Narrow(std::wstring(text.begin(), text.end())); }

std::string AnsiToUtf8(std::string_view bytes) { return win32::Narrow(win32::ToUtf16(CP_ACP, bytes)); }

// No best-fit mapping: a character the code page lacks becomes "?", never a look-alike
// ("Ł" would otherwise turn into "L").
std::string Utf8ToAnsi(std::string_view text) {
    return win32::FromUtf16(CP_ACP, WC_NO_BEST_FIT_CHARS, win32::OneUnitPerCharacter(win32::Wide(text)));
}

}  // namespace tamsel::port
