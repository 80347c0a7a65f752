/*
 * Writes UTF-8 text to standard output or error, by way of WriteConsoleW when the handle is a
 * console and WriteFile otherwise, and waits for a key. Both write loops go in chunks, carry on
 * after partial writes and stop silently on a failure or a write of nothing.
 */
#include "setupcheck/win32/console_output.h"

#include "platform/win32/wide_text.h"

#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tamsel::setupcheck {

void WriteText(const std::string& utf8, bool toError) {
    const HANDLE out = ::GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    // Without a standard handle the text is dropped.
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    if (::GetConsoleMode(out, &mode)) {
        // The console starts a new line at each LF by itself.
        const std::wstring wide = win32::Wide(utf8);
        for (std::size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            // Zero written also ends the loop, which could otherwise repeat forever.
            if (!::WriteConsoleW(out, wide.data() + done, chunk, &written, nullptr) || written == 0)
                return;
            done += written;
        }
        return;
    }
    std::string text;
    for (const char c : utf8) {
        // "a\nb" goes out as "a\r\nb".
        if (c == '\n')
            text += '\r';
        text += c;
    }
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 65536));
        if (!::WriteFile(out, text.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

void WaitForAKey() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !::GetConsoleMode(in, &mode))
        return;
    WriteText("\nZum Schließen eine Taste drücken.\n");
    ::FlushConsoleInputBuffer(in);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (::ReadConsoleInputW(in, &record, 1, &read) && read == 1) {
        // Key releases, mouse and other events are passed over; a failed read ends the wait.
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace tamsel::setupcheck
