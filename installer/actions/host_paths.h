// Where the host's folders are, as text: the add-in folder from the host's "Addin Path", the
// host program's folder above it, and the server path registration records for the module.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::installer {

// What a raw registry search yields for "Addin Path": the folder it names, or nothing when the
// value is not a string. Windows Installer marks an expandable string with "#%" (expanded by
// the caller's expand function), a literal leading '#' as "##", and other value types with a
// single '#'.
std::optional<std::wstring> RawRegistryString(std::wstring_view raw,
                                              std::wstring (*expand)(std::wstring_view) = nullptr);

// A drive path ("C:\...") or a UNC path ("\\server\share\..."); relative paths are not folders
// an installation can rely on.
bool IsAbsoluteFolder(std::wstring_view path);

// The folder with exactly one trailing backslash (forward slashes become backslashes);
// empty stays empty.
std::wstring AsFolder(std::wstring_view path);

// The folder above, with its trailing backslash; empty for a drive's root or a share.
std::wstring ParentFolder(std::wstring_view folder);

// The folder a file lies in: everything before the last separator.
std::wstring FolderOf(std::wstring_view path);

// Registration writes the server's short path when its path holds a blank.
bool WantsShortServerPath(std::wstring_view modulePath);

// The host's folders as an installation starts from them, before "Addin Path" is read: the
// add-in folder and the host program's folder (empty: not known yet).
struct HostFolders {
    std::wstring addin;
    std::wstring host;
};

// Folders the administrator names (ADDINFOLDER, HOSTFOLDER) win; a folder not named is the one
// of the installed Tamsel (saved; given for a repair and for an upgrade that replaces it). A
// newly named add-in folder starts afresh: the host folder is then the one named with it, or the
// folder above it, never the old installation's.
HostFolders StartingFolders(const HostFolders& named, const HostFolders& saved);

// Both paths name the same file, compared as Windows compares names (without regard to case).
bool SamePath(std::wstring_view a, std::wstring_view b);

}  // namespace tamsel::installer
