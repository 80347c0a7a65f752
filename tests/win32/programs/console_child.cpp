// A console program for the tool runner's tests. Each argument is one action, done in order:
//   out:TEXT     TEXT and CR LF on standard output     err:TEXT   the same on standard error
//   interleave:N N pairs of lines "out i" and "err i", each written straight to its stream
//   bulk:N       N lines of 64 bytes: the line number in ten digits, blanks, CR LF
//   ansi         the bytes C4 D6 DC DF 80 (umlauts, sharp s, euro sign in Windows-1252)
//   zero         the bytes "ab", a zero byte, "cd"
//   sleep:MS     waits MS milliseconds
//   touch:PATH   creates the empty file PATH
//   late         starts a copy of itself that waits and then writes "late", and does not wait
//                for it: the copy inherits the output, so the runner reads until it is gone
//   exit:CODE    ends at once with CODE
// Writes go to the handles directly, unbuffered, so the order in a shared pipe is the order
// of the actions.
#include "platform/win32/unique_handle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Write(DWORD stream, const std::string& bytes) {
    const HANDLE handle = ::GetStdHandle(stream);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

std::string BulkLine(unsigned long number) {
    char line[65];
    std::snprintf(line, sizeof line, "%010lu%52s\r\n", number, "");
    return std::string(line, 64);
}

void StartLateCopy() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" sleep:700 out:late";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &started)) {
        const tamsel::win32::UniqueHandle process(started.hProcess);
        const tamsel::win32::UniqueHandle thread(started.hThread);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string action = argv[i];
        const std::size_t colon = action.find(':');
        const std::string name = action.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : action.substr(colon + 1);
        if (name == "out") {
            Write(STD_OUTPUT_HANDLE, value + "\r\n");
        } else if (name == "err") {
            Write(STD_ERROR_HANDLE, value + "\r\n");
        } else if (name == "interleave") {
            const unsigned long count = std::strtoul(value.c_str(), nullptr, 10);
            for (unsigned long k = 1; k <= count; ++k) {
                Write(STD_OUTPUT_HANDLE, "out " + std::to_string(k) + "\r\n");
                Write(STD_ERROR_HANDLE, "err " + std::to_string(k) + "\r\n");
            }
        } else if (name == "bulk") {
            const unsigned long count = std::strtoul(value.c_str(), nullptr, 10);
            std::string block;
            for (unsigned long k = 1; k <= count; ++k) {
                block += BulkLine(k);
                if (block.size() >= 65536 || k == count) {
                    Write(STD_OUTPUT_HANDLE, block);
                    block.clear();
                }
            }
        } else if (name == "ansi") {
            Write(STD_OUTPUT_HANDLE, "\xC4\xD6\xDC\xDF \x80");
        } else if (name == "utf8") {
            // As GDAL prints an attribute value; the first "\xC3\xBC" is cut by the end of the
            // runner's first chunk of 255 bytes. Then UTF-8 and Windows-1252 in turn.
            Write(STD_OUTPUT_HANDLE, std::string(254, 'x') + "\xC3\xBCnster\r\n" +
                                         "Neum\xC3\xBCnster \xE2\x82\xAC\r\nM\xFCnster\r\n");
        } else if (name == "zero") {
            Write(STD_OUTPUT_HANDLE, std::string("ab\0cd", 5));
        } else if (name == "sleep") {
            ::Sleep(static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10)));
        } else if (name == "touch") {
            const tamsel::win32::UniqueHandle file(::CreateFileA(value.c_str(), GENERIC_WRITE, 0, nullptr,
                                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        } else if (name == "late") {
            StartLateCopy();
        } else if (name == "exit") {
            return std::atoi(value.c_str());
        } else {
            Write(STD_ERROR_HANDLE, "console_child: unknown action " + action + "\r\n");
            return 99;
        }
    }
    return 0;
}
