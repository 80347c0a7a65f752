// The setup check's system questions on Windows.
#include "platform/ports/files.h"
#include "platform/ports/library.h"
#include "platform/win32/module_file.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/host_paths.h"

#include <cstdio>
#include <vector>

#include <shlobj.h>

namespace tamsel::setupcheck {
namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Variable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return L"";
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// The parts of a ";"-separated list, without blanks around them and without quotes.
std::vector<std::wstring> ListParts(const std::wstring& list) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring part = list.substr(start, end - start);
        part.erase(0, part.find_first_not_of(L" \""));
        part.erase(part.find_last_not_of(L" \"") + 1);
        if (!part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The volume holding path does not take writes at all (a CD, a write-protected medium).
bool OnReadOnlyVolume(const std::wstring& path) {
    wchar_t volume[MAX_PATH + 1] = {};
    DWORD flags = 0;
    return ::GetVolumePathNameW(path.c_str(), volume, MAX_PATH) &&
           ::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// Whether the folder's security grants this process's user the rights to add files and
// folders. A folder whose security cannot be read counts as granting: the report command
// itself will tell.
bool SecurityGrantsAdding(const std::wstring& path) {
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    ::GetFileSecurityW(path.c_str(), parts, nullptr, 0, &needed);
    if (needed == 0)
        return true;
    std::vector<BYTE> descriptor(needed);
    if (!::GetFileSecurityW(path.c_str(), parts, descriptor.data(), needed, &needed))
        return true;

    win32::UniqueHandle processToken;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, processToken.put()))
        return true;
    win32::UniqueHandle token;
    if (!::DuplicateToken(processToken.get(), SecurityImpersonation, token.put()))
        return true;

    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD desired = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
    ::MapGenericMask(&desired, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!::AccessCheck(descriptor.data(), token.get(), desired, &mapping, &privileges, &privilegesSize, &granted,
                       &allowed))
        return true;
    return allowed != FALSE;
}

// The folder of this program's own file, with its trailing separator.
std::string CheckProgramFolder() { return ParentFolder(win32::ModuleFileName(nullptr)); }

}  // namespace

bool FolderTakesNewFiles(const std::string& folder) {
    const std::wstring path = win32::Wide(folder);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // The read-only attribute of a folder does not stop writes on Windows; its security does.
    return !OnReadOnlyVolume(path) && SecurityGrantsAdding(path);
}

std::string FindToolProgram(const std::string& name) {
    // cmd.exe looks in its working folder first (C:\ for every tool run), then along PATH,
    // trying each extension of PATHEXT when the name has none.
    std::vector<std::wstring> folders{L"C:\\"};
    for (const std::wstring& folder : ListParts(Variable(L"PATH")))
        folders.push_back(folder);
    std::vector<std::wstring> extensions{L""};
    if (name.find('.') == std::string::npos) {
        const std::wstring pathext = Variable(L"PATHEXT");
        extensions = ListParts(pathext.empty() ? L".COM;.EXE;.BAT;.CMD" : pathext);
    }
    const std::wstring wideName = win32::Wide(name);
    for (std::wstring folder : folders) {
        if (folder.back() != L'\\' && folder.back() != L'/')
            folder += L'\\';
        for (const std::wstring& extension : extensions) {
            if (IsFile(folder + wideName + extension))
                return win32::Narrow(folder + wideName + extension);
        }
    }
    return "";
}

FoundGeoDll LoadGeoDllAsTheHost(const std::string& hostFolder) {
    const std::string name = port::LibraryFileName("GeoDLL32");
    // The host's loader looks in the host program's folder first: a copy there is the one.
    // The host folder also stands in the search for the libraries that library needs.
    if (!hostFolder.empty()) {
        ::SetDllDirectoryW(win32::Wide(hostFolder).c_str());
        if (port::FileExists(hostFolder + name))
            return {port::LoadLibraryForProcess(hostFolder + name), ""};
    }
    void* library = port::LoadLibraryForProcess(name);
    if (library == nullptr)
        return {};
    // This program's folder comes first in its own search, never in the host's: a copy found
    // there counts only if the rest of the host's search (system folders, PATH) has one too.
    const std::string folder = ParentFolder(win32::ModuleFileName(static_cast<HMODULE>(library)));
    if (!SameFile(folder, CheckProgramFolder()) || (!hostFolder.empty() && SameFile(folder, hostFolder)))
        return {library, ""};
    std::vector<std::wstring> rest;
    wchar_t system[MAX_PATH + 1] = {};
    if (const UINT length = ::GetSystemDirectoryW(system, MAX_PATH); length > 0 && length < MAX_PATH)
        rest.emplace_back(system);
    if (const UINT length = ::GetWindowsDirectoryW(system, MAX_PATH); length > 0 && length < MAX_PATH)
        rest.emplace_back(system);
    for (const std::wstring& part : ListParts(Variable(L"PATH")))
        rest.push_back(part);
    for (std::wstring candidate : rest) {
        if (candidate.back() != L'\\' && candidate.back() != L'/')
            candidate += L'\\';
        candidate += win32::Wide(name);
        if (IsFile(candidate) && !SameFile(win32::Narrow(candidate), folder + name))
            return {port::LoadLibraryForProcess(win32::Narrow(candidate)), ""};
    }
    return {nullptr, folder};
}

std::string LoadedLibraryPath(void* library) {
    return library == nullptr ? std::string() : win32::ModuleFileName(static_cast<HMODULE>(library));
}

bool SameFile(const std::string& first, const std::string& second) {
    const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
        // No access asked: only the file's identity is read; folders need the backup flag.
        const win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), 0,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file && ::GetFileInformationByHandle(file.get(), &information);
    };
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return identity(first, a) && identity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    // Shared as the profile reader shares it: an editor may hold the file open.
    const win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    return bytes;
}

std::string VirtualStoreCopy(const std::string& file) {
    // Only a file on a drive has a copy there: "C:\Program Files (x86)\R6\ADDINS\Tamsel.ini"
    // becomes "%LOCALAPPDATA%\VirtualStore\Program Files (x86)\R6\ADDINS\Tamsel.ini".
    const std::wstring path = win32::Wide(file);
    if (path.size() < 4 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/'))
        return "";
    wchar_t local[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return "";
    const std::wstring copy = std::wstring(local) + L"\\VirtualStore\\" + path.substr(3);
    return IsFile(copy) ? win32::Narrow(copy) : "";
}

std::string StatusText(HRESULT status) {
    wchar_t buffer[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    static_cast<DWORD>(status), 0, buffer, 512, nullptr);
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.'))
        --length;
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(status));
    if (length == 0)
        return number;
    return win32::Narrow(std::wstring_view(buffer, length)) + " (" + number + ")";
}

}  // namespace tamsel::setupcheck
