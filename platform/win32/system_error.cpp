/*
 * Turns a Windows error code into the system's message text with the code appended.
 */
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <string>

namespace tamsel::win32 {

std::string SystemErrorText(DWORD error) {
    wchar_t buffer[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                    buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    // Trailing line breaks, spaces and periods go, so "Text.\r\n" for code 5 becomes "Text (code
    // 5)".
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ' ||
                          buffer[length - 1] == L'.'))
        --length;
    const std::string code = std::to_string(error);
    // An unknown code, or a message of only such characters, gives "error N" instead.
    if (length == 0)
        return "error " + code;
    return Narrow(std::wstring_view(buffer, length)) + " (code " + code + ")";
}

}  // namespace tamsel::win32
