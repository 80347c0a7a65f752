// Reading an executable image (a PE file of Windows, an ELF object of Linux) for its version
// resource: bounded reads at offsets, little-endian numbers, and the place of the resource.
#pragma once

#include "platform/posix/unique_fd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::posix {

// A file opened for reading pieces of it; every read is checked against the file's size, so a
// truncated or corrupt file gives nullopt instead of reading past its end.
class ImageFile {
public:
    explicit ImageFile(const std::string& posixPath);
    bool IsOpen() const { return static_cast<bool>(fd_); }
    std::optional<std::string> Read(std::uint64_t offset, std::uint64_t length) const;

private:
    UniqueFd fd_;
    std::uint64_t size_ = 0;
};

// Little-endian numbers at an offset; the caller has checked that the bytes are there.
std::uint16_t U16(std::string_view bytes, std::size_t offset);
std::uint32_t U32(std::string_view bytes, std::size_t offset);

// The bytes of the version resource (a VS_VERSIONINFO block), or nullopt. The largest block
// is 65535 bytes, as its length is a 16-bit number.
constexpr std::uint64_t kMaxVersionBlock = 0xFFFF;
// PE: resource type 16 (RT_VERSION), name 1, the first language.
std::optional<std::string> FindPeVersionBlock(const ImageFile& file);
// ELF: the section ".rsrc_version" that the module version object puts into a module.
std::optional<std::string> FindElfVersionBlock(const ImageFile& file);

}  // namespace tamsel::posix
