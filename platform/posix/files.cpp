#include "platform/ports/files.h"
#include "platform/posix/paths.h"
#include "platform/posix/system.h"
#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return !error && fs::is_directory(mapped, error);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = posix::MapPath(path);
    std::string temporary = target + ".XXXXXX";
    posix::UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd)
        throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + std::strerror(errno));
    // Removes the temporary file on every path that does not rename it into place.
    struct TemporaryFile {
        std::string name;
        bool keep = false;
        ~TemporaryFile() {
            if (!keep)
                ::unlink(name.c_str());
        }
    } guard{temporary};

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + std::strerror(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::fchmod(fd.get(), 0644);
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + std::strerror(errno));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + std::strerror(errno));
    guard.keep = true;
}

std::string HostProgramFolder() { return posix::Home() + "/"; }

}  // namespace tamsel::port
