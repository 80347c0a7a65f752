// Replacing a file's contents as a whole: the bytes go to a temporary file beside it, which is
// renamed into place. The temporary name is short and tied to the final name: any final name
// the file system allows still works, and the leftovers of a run that was killed mid-write are
// found and removed when the same file is written next. A writer holds a lock on its temporary
// file until it is renamed, which tells a leftover from the file of a writer still at work.
#include "platform/ports/files.h"
#include "platform/posix/paths.h"
#include "platform/posix/replace_file.h"
#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamsel::port {
namespace {
namespace fs = std::filesystem;

constexpr std::size_t kRandomPart = 6;  // mkstemp's "XXXXXX"

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Datei " + path + " kann nicht geschrieben werden: " + reason);
}

// Removes the temporary files of earlier writes of the same file whose writer is gone: a file
// whose lock can be taken at once is nobody's.
void RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + kRandomPart || !name.starts_with(prefix))
            continue;
        posix::UniqueFd fd(::open(entry->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry->path().c_str());
    }
}

// A new temporary file beside target, open for writing and locked; name receives its name.
posix::UniqueFd CreateTemporary(const std::string& path, const fs::path& target, std::string& name) {
    const std::string prefix = posix::TemporaryNamePrefix(target.filename().string());
    RemoveLeftovers(target.parent_path().empty() ? fs::path(".") : target.parent_path(), prefix);
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = (target.parent_path() / (prefix + std::string(kRandomPart, 'X'))).string();
        posix::UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
        if (!fd)
            Fail(path, std::strerror(errno));
        struct stat status {};
        if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &status) != 0)
            Fail(path, std::strerror(errno));
        // Another writer took it for a leftover between its creation and the lock: a new one.
        if (status.st_nlink > 0)
            return fd;
    }
    Fail(path, "keine temporäre Datei");
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const fs::path target = posix::MapPath(path);
    // A file that exists keeps its permissions; a read-only one is refused, as Windows refuses
    // to replace it.
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if ((existing.st_mode & S_IWUSR) == 0)
            Fail(path, "die Datei ist schreibgeschützt");
        mode = existing.st_mode & 07777;
    }

    std::string temporary;
    posix::UniqueFd fd = CreateTemporary(path, target, temporary);
    // Removes the temporary file on every path that does not rename it into place.
    struct TemporaryFile {
        const std::string& name;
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
            Fail(path, std::strerror(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
        Fail(path, std::strerror(errno));
    // Renamed while still locked, so that no other writer takes it for a leftover.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        Fail(path, std::strerror(errno));
    guard.keep = true;
    if (::close(fd.release()) != 0)
        Fail(path, std::strerror(errno));
}

}  // namespace tamsel::port

namespace tamsel::posix {

// A hidden name from the FNV-1a hash of the final name.
std::string TemporaryNamePrefix(const std::string& finalName) {
    std::uint32_t hash = 2166136261u;
    for (const char c : finalName) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, ".%08x.", static_cast<unsigned>(hash));
    return prefix;
}

}  // namespace tamsel::posix
