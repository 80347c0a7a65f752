/*
 * Answers existence and folder-creation questions about host-form paths by mapping each path first
 * and then asking std::filesystem.
 */
#include "platform/ports/files.h"
#include "platform/posix/paths.h"
#include "platform/posix/system.h"

#include <filesystem>
#include <string>

namespace tamsel::port {
namespace fs = std::filesystem;

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(posix::MapPath(path), error);
}

bool DirectoryExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(posix::MapPath(path), error);
}

bool CreateDirectoryTree(const std::string& path) {
    std::error_code error;
    const std::string mapped = posix::MapPath(path);
    fs::create_directories(mapped, error);
    // create_directories reports false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return !error && fs::is_directory(mapped, error);
}

std::string HostProgramFolder() { return posix::Home() + "/"; }

}  // namespace tamsel::port
