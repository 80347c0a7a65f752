// Files and folders with the system's own calls; host paths are native here.
#include "platform/ports/files.h"
#include "platform/win32/module_file.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tamsel::port {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(win32::Wide(path).c_str()); }

// Where the first folder that can be created starts: after "X:\", "\\server\share\" or a
// leading separator.
std::size_t FirstCreatable(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t pos = 2;
        for (int part = 0; part < 2 && pos < path.size(); ++part) {
            while (pos < path.size() && !IsSeparator(path[pos]))
                ++pos;
            if (pos < path.size())
                ++pos;
        }
        return pos;
    }
    if (path.size() >= 2 && path[1] == L':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

[[noreturn]] void FailToWrite(const std::string& path, DWORD error) {
    throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + win32::SystemErrorText(error));
}

// The folder part of a path, with its trailing separator; "" for a bare file name.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t last = path.find_last_of(L"\\/");
    if (last != std::wstring::npos)
        return path.substr(0, last + 1);
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    return L".";
}

// A file of a unique name beside the target, removed again unless it was moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::wstring& folder) {
        wchar_t name[MAX_PATH + 1] = {};
        if (::GetTempFileNameW(folder.c_str(), L"tms", 0, name) == 0)
            return;
        name_ = name;
    }
    ~TemporaryFile() {
        if (!name_.empty() && !moved_)
            ::DeleteFileW(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return !name_.empty(); }
    const std::wstring& name() const { return name_; }
    void MarkMoved() { moved_ = true; }

private:
    std::wstring name_;
    bool moved_ = false;
};

}  // namespace

bool FileExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) { return IsFolder(win32::Wide(path)); }

bool CreateDirectoryTree(const std::string& path) {
    const std::wstring full = win32::Wide(path);
    if (full.empty())
        return false;
    // Each folder from the outermost down; one that exists already is passed over.
    for (std::size_t pos = FirstCreatable(full); pos <= full.size(); ++pos) {
        if (pos < full.size() && !IsSeparator(full[pos]))
            continue;
        const std::wstring folder = full.substr(0, pos);
        if (folder.empty() || IsSeparator(folder.back()) || IsFolder(folder))
            continue;
        if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return IsFolder(full);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::wstring target = win32::Wide(path);
    // A file the user made read-only stays as it is; Windows refuses to replace it, and so do
    // we wherever the file system would not.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        FailToWrite(path, ERROR_ACCESS_DENIED);
    TemporaryFile temporary(FolderOf(target));
    if (!temporary.created())
        FailToWrite(path, ::GetLastError());
    {
        win32::UniqueHandle file(::CreateFileW(temporary.name().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            FailToWrite(path, ::GetLastError());
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
            DWORD written = 0;
            if (!::WriteFile(file.get(), data, chunk, &written, nullptr))
                FailToWrite(path, ::GetLastError());
            if (written == 0)
                FailToWrite(path, ERROR_WRITE_FAULT);
            data += written;
            left -= written;
        }
        if (!::FlushFileBuffers(file.get()))
            FailToWrite(path, ::GetLastError());
    }
    if (!::MoveFileExW(temporary.name().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailToWrite(path, ::GetLastError());
    temporary.MarkMoved();
}

std::string HostProgramFolder() {
    const std::string executable = win32::ModuleFileName(nullptr);
    const std::size_t last = executable.find_last_of("\\/");
    return last == std::string::npos ? std::string() : executable.substr(0, last + 1);
}

}  // namespace tamsel::port
