// A Windows console program that stands in for a GDAL tool of the same name (gdalinfo.exe,
// gdallocationinfo.exe, ogrinfo.exe) under Wine, where no Windows build of GDAL exists: it runs
// the Linux tool with its arguments and hands on the tool's output and its exit code. The output
// comes as a Windows build of the tool prints it: the C runtime's text mode writes every LF as
// CR LF; all other bytes pass unchanged. For the tests only.
//
// Wine starts a Linux program when asked to create a process from an ELF file, but gives no
// process handle to wait on and cannot connect a Windows pipe to it. So the bridge writes a
// small shell script into a folder of its own: run the tool with standard output and standard
// error into two files, then write the exit code into a third, under its final name only when
// it is complete. The bridge starts /bin/sh on the script, waits for the exit code, copies the
// two files to its own standard output and standard error and exits with the code.
//
// Arguments that are Windows paths with a drive letter (C:\data\dem.tif) become the Linux
// paths Wine maps them to; all others pass unchanged.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kBridgeFailure = 255;

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                          nullptr);
    return bytes;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// Wine's own path mapping, from kernel32; absent on Windows itself.
class WinePaths {
public:
    WinePaths() {
        const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
        toUnix_ = reinterpret_cast<ToUnix>(
            reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "wine_get_unix_file_name")));
        toDos_ = reinterpret_cast<ToDos>(
            reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "wine_get_dos_file_name")));
        if (toUnix_ == nullptr || toDos_ == nullptr)
            throw std::runtime_error("not running under Wine: no wine_get_unix_file_name");
    }

    std::optional<std::string> ToUnixPath(const std::wstring& windowsPath) const {
        char* unixPath = toUnix_(windowsPath.c_str());
        if (unixPath == nullptr)
            return std::nullopt;
        std::string result(unixPath);
        ::HeapFree(::GetProcessHeap(), 0, unixPath);
        return result;
    }

    std::optional<std::wstring> ToDosPath(const std::string& unixPath) const {
        wchar_t* dosPath = toDos_(unixPath.c_str());
        if (dosPath == nullptr)
            return std::nullopt;
        std::wstring result(dosPath);
        ::HeapFree(::GetProcessHeap(), 0, dosPath);
        return result;
    }

private:
    using ToUnix = char*(CDECL*)(LPCWSTR);
    using ToDos = WCHAR*(CDECL*)(LPCSTR);
    ToUnix toUnix_ = nullptr;
    ToDos toDos_ = nullptr;
};

bool IsDrivePath(const std::wstring& argument) {
    return argument.size() >= 3 && ((argument[0] >= L'A' && argument[0] <= L'Z') ||
                                    (argument[0] >= L'a' && argument[0] <= L'z')) &&
           argument[1] == L':' && (argument[2] == L'\\' || argument[2] == L'/');
}

// The argument as the Linux tool needs it. Wine maps only paths whose folder exists; for a
// path into missing folders the nearest existing folder is mapped and the rest appended, so
// that the tool itself reports what is missing.
std::string Translate(const WinePaths& paths, const std::wstring& argument) {
    if (!IsDrivePath(argument))
        return Utf8(argument);
    std::wstring existing = argument;
    std::string rest;
    while (true) {
        if (const std::optional<std::string> unixPath = paths.ToUnixPath(existing)) {
            std::string translated = *unixPath;
            if (!rest.empty() && !translated.empty() && translated.back() == '/')
                translated.pop_back();
            return translated + rest;
        }
        // Up one folder; the drive's root (C:\) is the last to try.
        const std::size_t separator = existing.find_last_of(L"\\/");
        if (separator == std::wstring::npos || existing.size() <= 3)
            return Utf8(argument);
        rest = "/" + Utf8(existing.substr(separator + 1)) + rest;
        existing.erase(separator < 3 ? 3 : separator);
    }
}

// A word for the shell, taken literally.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~UniqueHandle() {
        if (valid())
            ::CloseHandle(handle_);
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    const UniqueHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.valid() ||
        !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write the script for the Linux tool");
}

// Output as a Windows program's C runtime writes it to a stream in text mode: CR before each LF.
std::string TextMode(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (const char c : bytes) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

// Bytes to a standard handle as they are.
void Pass(DWORD standardHandle, const std::string& bytes) {
    const HANDLE handle = ::GetStdHandle(standardHandle);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

// A folder of the bridge's own under the temporary folder, removed with its files at the end.
class WorkFolder {
public:
    WorkFolder() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH)
            throw std::runtime_error("no temporary folder");
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            wchar_t name[64];
            std::swprintf(name, 64, L"gdal-bridge-%lu-%lu-%u", ::GetCurrentProcessId(), ::GetTickCount(), attempt);
            const std::wstring candidate = std::wstring(temp) + name;
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a working folder");
    }
    ~WorkFolder() {
        for (const wchar_t* name : kFiles)
            ::DeleteFileW(File(name).c_str());
        ::RemoveDirectoryW(path_.c_str());
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }

    static constexpr const wchar_t* kFiles[] = {L"run.sh", L"stdout", L"stderr", L"code.part", L"code"};

private:
    std::wstring path_;
};

std::string UnixPathOf(const WinePaths& paths, const std::wstring& windowsPath) {
    const std::optional<std::string> unixPath = paths.ToUnixPath(windowsPath);
    if (!unixPath)
        throw std::runtime_error("no Linux path for " + Utf8(windowsPath));
    return *unixPath;
}

// The tool's name: this program's file name without folder and extension.
std::wstring ToolName() {
    wchar_t module[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring name(module, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

int Bridge(int argc, wchar_t** argv) {
    const WinePaths paths;
    const WorkFolder folder;

    wchar_t current[MAX_PATH];
    const DWORD currentLength = ::GetCurrentDirectoryW(MAX_PATH, current);
    const std::string workingFolder = UnixPathOf(paths, std::wstring(current, currentLength));

    std::string command = ShellQuoted(Utf8(ToolName()));
    for (int i = 1; i < argc; ++i)
        command += " " + ShellQuoted(Translate(paths, argv[i]));

    const std::string out = UnixPathOf(paths, folder.File(L"stdout"));
    const std::string err = UnixPathOf(paths, folder.File(L"stderr"));
    const std::string codePart = UnixPathOf(paths, folder.File(L"code.part"));
    const std::string code = UnixPathOf(paths, folder.File(L"code"));
    // The Linux tools wherever the Unix side keeps them, even if Wine handed on no PATH.
    const std::string script = "PATH=\"${PATH:+$PATH:}/usr/local/bin:/usr/bin:/bin\"; export PATH\n"
                               "cd " + ShellQuoted(workingFolder) + " && " + command + " </dev/null >" +
                               ShellQuoted(out) + " 2>" + ShellQuoted(err) + "\n"
                               "echo $? >" + ShellQuoted(codePart) + " && mv " + ShellQuoted(codePart) + " " +
                               ShellQuoted(code) + "\n";
    WriteWholeFile(folder.File(L"run.sh"), script);

    const std::optional<std::wstring> shell = paths.ToDosPath("/bin/sh");
    if (!shell)
        throw std::runtime_error("no /bin/sh");
    std::wstring commandLine = L"sh \"" + Wide(UnixPathOf(paths, folder.File(L"run.sh"))) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(shell->c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        throw std::runtime_error("cannot start /bin/sh");
    // Wine gives a Linux process no handle; close whatever there is.
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);

    // Tools run without a time limit, as they do on Windows.
    std::optional<std::string> codeText;
    while (!(codeText = ReadWholeFile(folder.File(L"code"))))
        ::Sleep(10);

    Pass(STD_OUTPUT_HANDLE, TextMode(ReadWholeFile(folder.File(L"stdout")).value_or("")));
    Pass(STD_ERROR_HANDLE, TextMode(ReadWholeFile(folder.File(L"stderr")).value_or("")));
    return std::atoi(codeText->c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Bridge(argc, argv);
    } catch (const std::exception& error) {
        const std::string message = "gdal tool bridge: " + std::string(error.what()) + "\n";
        Pass(STD_ERROR_HANDLE, message);
        return kBridgeFailure;
    }
}
