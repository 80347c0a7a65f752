// The console tool runner: "cmd.exe /C" and the command, with a hidden window, both output
// streams in one pipe, read to its end before the wait so that no output fills it up.
#include "platform/console/console_text.h"
#include "platform/ports/console.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <cstring>
#include <string>

namespace tamsel::port {
namespace {

// At most this many bytes are read and converted at a time; one more holds the zero behind.
constexpr DWORD kChunkSize = 255;

}  // namespace

std::string RunConsoleCommand(const std::string& command, const std::string& workingDirectory) {
    std::string result;

    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.lpSecurityDescriptor = nullptr;
    inheritable.bInheritHandle = TRUE;
    win32::UniqueHandle readEnd;
    win32::UniqueHandle writeEnd;
    if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0))
        return result;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    // Not ours to close: the process's own standard input, none in a host without a console.
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();

    // The command line must be writable: the system may change it in place.
    std::wstring commandLine = win32::Wide("cmd.exe /C " + command);
    const std::wstring folder = win32::Wide(workingDirectory);
    PROCESS_INFORMATION started{};
    const BOOL ok = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &started);
    // From here only the child and what it starts hold the write end, so the read end reports
    // its end once all of them have ended.
    writeEnd.reset();
    if (!ok)
        return result;
    const win32::UniqueHandle process(started.hProcess);
    const win32::UniqueHandle thread(started.hThread);

    // The GDAL tools print UTF-8 here too: read chunk by chunk in the ANSI code page, a name
    // such as "Neumünster" would come back garbled, and a character cut by a chunk's end
    // would come back as two wrong ones.
    console::ConsoleDecoder decoder;
    char buffer[kChunkSize + 1];
    DWORD count = 0;
    while (::ReadFile(readEnd.get(), buffer, kChunkSize, &count, nullptr) && count > 0) {
        // Each chunk is taken up to its first zero byte.
        buffer[count] = '\0';
        result += decoder.Decode(std::string_view(buffer, std::strlen(buffer)));
    }
    result += decoder.Finish();
    ::WaitForSingleObject(process.get(), INFINITE);
    return result;
}

}  // namespace tamsel::port
