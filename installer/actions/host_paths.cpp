/*
 * Text-only helpers for the host's Windows folders, working on wide strings without touching the
 * file system. RootLength finds the fixed root, "C:\" or "\\server\share\", that IsAbsoluteFolder
 * requires and ParentFolder never climbs above. AsFolder normalizes separators to one trailing
 * backslash, and ParentFolder builds on it.
 */
#include "installer/actions/host_paths.h"

#include <algorithm>
#include <cwctype>

namespace tamsel::installer {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The length of the part that is never cut off: "C:\" or "\\server\share\".
std::size_t RootLength(std::wstring_view folder) {
    if (folder.size() >= 3 && std::iswalpha(folder[0]) && folder[1] == L':' && IsSeparator(folder[2]))
        return 3;
    // For "\\srv\share\x", server is 5 and share is 11, giving root 12; "\\srv\share" gives its
    // whole length. An empty server or share name gives npos.
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        const std::size_t server = folder.find_first_of(L"\\/", 2);
        if (server == std::wstring_view::npos || server == 2)
            return std::wstring_view::npos;
        const std::size_t share = folder.find_first_of(L"\\/", server + 1);
        if (share == server + 1 || server + 1 == folder.size())
            return std::wstring_view::npos;
        return share == std::wstring_view::npos ? folder.size() : share + 1;
    }
    return std::wstring_view::npos;
}

}  // namespace

// For example, "##abc" gives "#abc", "#x" gives nullopt, and "" stays "".
std::optional<std::wstring> RawRegistryString(std::wstring_view raw, std::wstring (*expand)(std::wstring_view)) {
    if (raw.empty() || raw[0] != L'#')
        return std::wstring(raw);
    if (raw.size() >= 2 && raw[1] == L'#')
        return std::wstring(raw.substr(1));
    if (raw.size() >= 2 && raw[1] == L'%')
        return expand ? expand(raw.substr(2)) : std::wstring(raw.substr(2));
    return std::nullopt;
}

bool IsAbsoluteFolder(std::wstring_view path) {
    const std::size_t root = RootLength(path);
    if (root == std::wstring_view::npos)
        return false;
    // Names Windows refuses in a path.
    return path.find_first_of(L"<>\"|?*", 2) == std::wstring_view::npos &&
           path.find(L':', 2) == std::wstring_view::npos;
}

// For example, "C:/a//" gives "C:\a\", and a path of only backslashes gives "\".
std::wstring AsFolder(std::wstring_view path) {
    std::wstring folder(path);
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (!folder.empty() || !path.empty())
        folder += L'\\';
    return folder;
}

// For example, "C:\a\b" gives "C:\a\", and "C:\a" gives "C:\", but "C:\" gives empty because
// nothing lies above its root.
std::wstring ParentFolder(std::wstring_view path) {
    const std::wstring folder = AsFolder(path);
    const std::size_t root = RootLength(folder);
    if (root == std::wstring_view::npos || folder.size() <= root)
        return {};
    const std::size_t slash = folder.find_last_of(L'\\', folder.size() - 2);
    if (slash == std::wstring::npos || slash + 1 < root)
        return {};
    return folder.substr(0, slash + 1);
}

// A leading separator is kept: "\x.ocx" gives "\", while "C:\x.ocx" gives "C:".
std::wstring FolderOf(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring_view::npos)
        return {};
    return std::wstring(path.substr(0, slash == 0 ? 1 : slash));
}

HostFolders StartingFolders(const HostFolders& named, const HostFolders& saved) {
    // A named add-in folder is returned whole, even when its host folder is empty.
    if (!named.addin.empty())
        return named;
    return {saved.addin, named.host.empty() ? saved.host : named.host};
}

bool WantsShortServerPath(std::wstring_view modulePath) { return modulePath.find(L' ') != std::wstring_view::npos; }

bool SamePath(std::wstring_view a, std::wstring_view b) {
    // Compares character by character, so paths of different length never match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

}  // namespace tamsel::installer
