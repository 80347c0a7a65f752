// The setup check's system questions on POSIX, where host paths map into the home.
#include "platform/ports/library.h"
#include "platform/posix/console_program.h"
#include "platform/posix/paths.h"
#include "setupcheck/check_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamsel::setupcheck {

bool FolderTakesNewFiles(const std::string& folder) {
    const std::string path = posix::MapPath(folder);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // access() grants root everything; a folder with every write bit off is read-only all the same.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string FindToolProgram(const std::string& name) {
    const char* searchPath = std::getenv("PATH");
    return posix::FindProgram(name, searchPath != nullptr ? searchPath : "");
}

// This process is the host: its own load is the host's.
FoundGeoDll LoadGeoDllAsTheHost(const std::string& /*hostFolder*/) {
    return {port::LoadLibraryForProcess(port::LibraryFileName("GeoDLL32")), ""};
}

std::string LoadedLibraryPath(void* library) {
    struct link_map* map = nullptr;
    if (library == nullptr || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return "";
    std::error_code error;
    const auto canonical = std::filesystem::canonical(map->l_name, error);
    return error ? std::string(map->l_name) : canonical.string();
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(posix::MapPath(first).c_str(), &a) == 0 && ::stat(posix::MapPath(second).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream in(posix::MapPath(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

std::string VirtualStoreCopy(const std::string& /*file*/) { return ""; }

std::string StatusText(HRESULT status) {
    // The system's words for what class creation gives, as Windows words them.
    const char* words = "Error";
    if (status == REGDB_E_CLASSNOTREG)
        words = "Class not registered";
    else if (status == CO_E_CLASSSTRING)
        words = "Invalid class string";
    else if (status == E_NOINTERFACE)
        words = "No such interface supported";
    char text[64];
    std::snprintf(text, sizeof text, "%s (0x%08X)", words, static_cast<unsigned>(status));
    return text;
}

}  // namespace tamsel::setupcheck
