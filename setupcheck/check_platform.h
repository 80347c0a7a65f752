// What the setup check asks of the system beyond the add-in's own ports: where a program and a
// library were found, whether a folder takes new files, whether two paths name one file. Each
// platform has its file (check_platform_posix.cpp, check_platform_win32.cpp). Paths are host
// paths, as the add-in's ports take them.
#pragma once

#include "platform/com/com.h"

#include <optional>
#include <string>

namespace tamsel::setupcheck {

// Whether new files and folders can be made in the existing folder, judged without making one.
// POSIX: access() for writing and searching, and a folder without any write permission bit
// counts as read-only even where access() grants everything (root), as the host stand-in
// treats a file without its write bit. Windows: the folder's security descriptor checked with
// AccessCheck against the process's token for adding files and folders, and a volume that is
// read-only as a whole (a CD, a write-protected share) refuses.
bool FolderTakesNewFiles(const std::string& folder);

// The full path of the program as the console tool runner starts it (the runner's working
// folder C:\ first on Windows, as cmd.exe looks there, then each folder of PATH), or "".
std::string FindToolProgram(const std::string& name);

// GeoDLL32 as the host process finds it. Windows: loaded by its bare name as the module loads
// it, with the host program's folder searched first, as the host's loader does (the host's
// folder is its application folder; this program's own folder is not searched by the host, so
// a copy found there counts only when the system folders or PATH hold none). POSIX: the
// add-in's own bare-name load.
struct FoundGeoDll {
    void* library = nullptr;       // nullptr when the host finds none
    std::string onlyBesideCheck;   // the folder of a copy that only this program finds
};
FoundGeoDll LoadGeoDllAsTheHost(const std::string& hostFolder);
// The full path of a loaded library's file, or "".
std::string LoadedLibraryPath(void* library);

// True when both paths name one existing file (links, short names and case taken into account).
bool SameFile(const std::string& first, const std::string& second);

// The whole file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// The copy of the file that Windows' file virtualization keeps for this user, made when an
// older program without administrator rights saved the file below a protected folder
// (%LOCALAPPDATA%\VirtualStore\ followed by the path without its drive), or "" when there is
// none. Such a program reads the copy instead of the file from then on. POSIX: never one.
std::string VirtualStoreCopy(const std::string& file);

// A COM status as the system words it, with its number ("Class not registered (0x80040154)").
std::string StatusText(HRESULT status);

}  // namespace tamsel::setupcheck
