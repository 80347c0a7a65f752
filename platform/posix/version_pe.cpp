// The version resource of a PE file (32- and 64-bit): DOS header, PE header, the resource
// directory of the optional header, then three levels of resource directory down to the data.
#include "platform/posix/version_image.h"

#include <vector>

namespace tamsel::posix {
namespace {

constexpr std::uint32_t kVersionType = 16;  // RT_VERSION
constexpr std::uint32_t kVersionName = 1;   // VS_VERSION_INFO
constexpr std::size_t kResourceDirectory = 2;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint32_t kHighBit = 0x80000000u;

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

class PeImage {
public:
    explicit PeImage(const ImageFile& file) : file_(file) {}

    bool Load() {
        const auto dos = file_.Read(0, 64);
        if (!dos || dos->substr(0, 2) != "MZ")
            return false;
        const std::uint32_t peOffset = U32(*dos, 0x3C);
        const auto header = file_.Read(peOffset, 24);
        if (!header || header->substr(0, 4) != std::string_view("PE\0\0", 4))
            return false;
        const std::uint16_t sectionCount = U16(*header, 6);
        const std::uint16_t optionalSize = U16(*header, 20);
        const auto optional = file_.Read(std::uint64_t{peOffset} + 24, optionalSize);
        if (!optional || optional->size() < 2)
            return false;
        std::size_t countAt = 0;
        switch (U16(*optional, 0)) {
        case 0x10B:  // PE32
            countAt = 92;
            break;
        case 0x20B:  // PE32+
            countAt = 108;
            break;
        default:
            return false;
        }
        const std::size_t directoriesAt = countAt + 4;
        const std::size_t entryAt = directoriesAt + 8 * kResourceDirectory;
        if (optional->size() < entryAt + 8 || U32(*optional, countAt) <= kResourceDirectory)
            return false;
        resourceRva_ = U32(*optional, entryAt);
        if (resourceRva_ == 0)
            return false;

        const auto table = file_.Read(std::uint64_t{peOffset} + 24 + optionalSize,
                                      std::uint64_t{sectionCount} * kSectionHeaderSize);
        if (!table)
            return false;
        for (std::size_t k = 0; k < sectionCount; ++k) {
            const std::size_t at = k * kSectionHeaderSize;
            sections_.push_back({U32(*table, at + 12), U32(*table, at + 16), U32(*table, at + 20)});
        }
        return true;
    }

    // Bytes at a relative virtual address, all within one section's data in the file.
    std::optional<std::string> ReadRva(std::uint64_t rva, std::uint64_t length) const {
        for (const Section& section : sections_) {
            if (rva < section.virtualAddress)
                continue;
            const std::uint64_t within = rva - section.virtualAddress;
            if (within >= section.rawSize)
                continue;
            if (length > section.rawSize - within)
                return std::nullopt;
            return file_.Read(std::uint64_t{section.rawOffset} + within, length);
        }
        return std::nullopt;
    }

    // The entry of the resource directory at directoryOffset with the given number, or its
    // first entry when any will do; the entry's target offset and whether it is a directory.
    struct Entry {
        std::uint32_t offset;
        bool directory;
    };
    std::optional<Entry> FindEntry(std::uint32_t directoryOffset, std::optional<std::uint32_t> id) const {
        const auto header = ReadRva(std::uint64_t{resourceRva_} + directoryOffset, 16);
        if (!header)
            return std::nullopt;
        const std::size_t count = std::size_t{U16(*header, 12)} + U16(*header, 14);
        const auto entries = ReadRva(std::uint64_t{resourceRva_} + directoryOffset + 16, count * 8);
        if (!entries)
            return std::nullopt;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t name = U32(*entries, 8 * k);
            const std::uint32_t target = U32(*entries, 8 * k + 4);
            if (!id || name == *id)
                return Entry{target & ~kHighBit, (target & kHighBit) != 0};
        }
        return std::nullopt;
    }

    std::optional<std::string> VersionBlock() const {
        const auto type = FindEntry(0, kVersionType);
        if (!type || !type->directory)
            return std::nullopt;
        const auto name = FindEntry(type->offset, kVersionName);
        if (!name || !name->directory)
            return std::nullopt;
        const auto language = FindEntry(name->offset, std::nullopt);
        if (!language || language->directory)
            return std::nullopt;
        // The data entry: the data's address (relative to the image, not to the directory) and size.
        const auto data = ReadRva(std::uint64_t{resourceRva_} + language->offset, 16);
        if (!data)
            return std::nullopt;
        const std::uint32_t size = U32(*data, 4);
        return ReadRva(U32(*data, 0), std::min<std::uint64_t>(size, kMaxVersionBlock));
    }

private:
    const ImageFile& file_;
    std::uint32_t resourceRva_ = 0;
    std::vector<Section> sections_;
};

}  // namespace

std::optional<std::string> FindPeVersionBlock(const ImageFile& file) {
    PeImage image(file);
    if (!image.Load())
        return std::nullopt;
    return image.VersionBlock();
}

}  // namespace tamsel::posix
