/*
 * Opens a regular file once and serves bounded positional reads from it, with little-endian
 * decoding of 16- and 32-bit numbers from byte strings. The constructor records the size from
 * fstat. Read checks each request against that size and repeats pread until all bytes have
 * arrived.
 */
#include "platform/posix/version_image.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamsel::posix {

ImageFile::ImageFile(const std::string& posixPath) {
    // When open fails or the path is no regular file, fd_ stays empty, the local descriptor closes
    // on return, and every Read gives nullopt.
    UniqueFd fd(::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    size_ = static_cast<std::uint64_t>(status.st_size);
    fd_ = std::move(fd);
}

std::optional<std::string> ImageFile::Read(std::uint64_t offset, std::uint64_t length) const {
    // Comparing length with size_ - offset avoids the overflow that offset + length could have for
    // huge lengths.
    if (!fd_ || offset > size_ || length > size_ - offset)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the file has shrunk since fstat, so a partly filled buffer is
        // never returned.
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::uint16_t U16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    // The low half comes first: the bytes 01 00 02 00 give 0x00020001.
    return static_cast<std::uint32_t>(U16(bytes, offset)) | (static_cast<std::uint32_t>(U16(bytes, offset + 2)) << 16);
}

}  // namespace tamsel::posix
