// What the PE and ELF harnesses check alike: the image lies in a file, as the reader wants it,
// and the version block found in it is checked against the image and the version parser.
#pragma once

#include "fuzz/fuzz_support.h"
#include "platform/ports/version.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/version_block.h"
#include "platform/posix/version_image.h"

#include <optional>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace tamsel::fuzz {

// The bytes as a file without a name, reachable by the path /proc/self/fd/N.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("fuzz-image", MFD_CLOEXEC)) {
        std::size_t done = 0;
        while (fd_ && done < bytes.size()) {
            const ssize_t wrote = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (wrote <= 0)
                Fail(__FILE__, __LINE__, "write to a memory file", "");
            done += static_cast<std::size_t>(wrote);
        }
        if (!fd_)
            Fail(__FILE__, __LINE__, "memfd_create", "");
    }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

private:
    posix::UniqueFd fd_;
};

inline std::string Shown(const std::optional<std::array<std::uint16_t, 4>>& version) {
    if (!version)
        return "(none)";
    return std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
           std::to_string((*version)[2]) + "." + std::to_string((*version)[3]);
}

// The version block parser: bytes past the block's own length change nothing.
inline void CheckVersionBlock(std::string_view block) {
    const auto version = posix::ParseVersionBlock(block);
    if (!version)
        return;
    const std::size_t length = posix::U16(block, 0);
    FUZZ_CHECK(length <= block.size(), Shown(block));
    const auto own = posix::ParseVersionBlock(block.substr(0, length));
    FUZZ_CHECK(own == version, Shown(block) + ": " + Shown(version) + " but alone " + Shown(own));
    const auto longer = posix::ParseVersionBlock(std::string(block) + std::string(64, '\xA5'));
    FUZZ_CHECK(longer == version, Shown(block) + ": " + Shown(version) + " but followed " + Shown(longer));
}

// A block found in an image: no larger than a block can be, made of the image's own bytes,
// and what the file version reader reports for the image.
inline void CheckFoundBlock(const std::string& image, const std::optional<std::string>& block,
                            const std::string& path) {
    if (block) {
        FUZZ_CHECK(block->size() <= posix::kMaxVersionBlock, Shown(image));
        FUZZ_CHECK(image.find(*block) != std::string::npos, Shown(image) + " gave " + Shown(*block));
        CheckVersionBlock(*block);
    }
    const auto expected = block ? posix::ParseVersionBlock(*block) : std::nullopt;
    const auto version = port::ReadFileVersion(path);
    FUZZ_CHECK(version == expected, Shown(image) + ": " + Shown(version) + ", expected " + Shown(expected));
}

}  // namespace tamsel::fuzz
