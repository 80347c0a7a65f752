// File versions on POSIX: the version resource of a PE file, or of an ELF module that carries
// one in its section ".rsrc_version" (our own module does).
#include "platform/ports/version.h"
#include "platform/posix/paths.h"
#include "platform/posix/version_block.h"
#include "platform/posix/version_image.h"

#include <exception>

namespace tamsel::port {

std::optional<std::array<std::uint16_t, 4>> ReadFileVersion(const std::string& path) {
    try {
        const posix::ImageFile file(posix::MapPath(path));
        const auto magic = file.Read(0, 4);
        if (!magic)
            return std::nullopt;
        std::optional<std::string> block;
        if (magic->starts_with("MZ"))
            block = posix::FindPeVersionBlock(file);
        else if (*magic == "\x7F" "ELF")
            block = posix::FindElfVersionBlock(file);
        if (!block)
            return std::nullopt;
        return posix::ParseVersionBlock(*block);
    } catch (const std::exception&) {
        return std::nullopt;  // the version is a nicety; never a failure
    }
}

}  // namespace tamsel::port
