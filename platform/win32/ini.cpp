// The private-profile reader of the system. Each call reads the file afresh; the system
// matches names without regard to case, strips blanks and one pair of quotes, and fills a
// buffer of 2048 characters, so at most 2047 come back.
#include "platform/ports/ini.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::port {
namespace {

constexpr DWORD kBufferLength = 2048;

// The default as the system hands it back: without trailing blanks, cut to the buffer.
std::string AsReturnedDefault(std::wstring value) {
    while (!value.empty() && value.back() == L' ')
        value.pop_back();
    if (value.size() > kBufferLength - 1)
        value.resize(kBufferLength - 1);
    return win32::Narrow(value);
}

}  // namespace

std::string ReadPrivateProfileString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, const std::string& filePath) {
    const std::wstring wideDefault = win32::Wide(defaultValue);
    // No name is no setting; the system would read it as a request for the list of names.
    if (section.empty() || key.empty())
        return AsReturnedDefault(wideDefault);
    std::wstring buffer(kBufferLength, L'\0');
    const DWORD length =
        ::GetPrivateProfileStringW(win32::Wide(section).c_str(), win32::Wide(key).c_str(), wideDefault.c_str(),
                                   buffer.data(), kBufferLength, win32::Wide(filePath).c_str());
    return win32::Narrow(std::wstring_view(buffer.data(), length));
}

}  // namespace tamsel::port
