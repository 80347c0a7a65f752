// Small PE images made at test time: one section ".rsrc" holding a resource directory with a
// version resource, each part adjustable so that tests can break exactly one of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tamsel::test {

struct PeImageOptions {
    bool pe32Plus = false;  // a 64-bit image
    std::array<std::uint16_t, 4> fileVersion{1, 2, 3, 4};
    std::array<std::uint16_t, 4> productVersion{9, 9, 9, 9};
    bool withResources = true;        // the optional header names a resource directory
    std::uint32_t resourceType = 16;  // RT_VERSION
    std::uint32_t resourceName = 1;
    std::u16string rootKey = u"VS_VERSION_INFO";
    std::uint16_t fixedInfoLength = 52;
    std::uint32_t signature = 0xFEEF04BD;
};

class PeImageBuilder {
public:
    static std::string Build(const PeImageOptions& options = {}) {
        PeImageBuilder image;
        const std::string resources = Resources(options);
        const std::uint32_t rawOffset = 0x200;
        const std::uint32_t rawSize = (static_cast<std::uint32_t>(resources.size()) + 0x1FF) & ~0x1FFu;

        // DOS header, with the offset of the PE header at 0x3C
        image.Bytes("MZ");
        image.Pad(0x3C);
        image.U32(0x40);
        // PE signature and file header
        image.Bytes(std::string("PE\0\0", 4));
        image.U16(options.pe32Plus ? 0x8664 : 0x14C);
        image.U16(1);  // one section
        image.U32(0);
        image.U32(0);
        image.U32(0);
        image.U16(options.pe32Plus ? 240 : 224);  // optional header size
        image.U16(0x2102);                        // a DLL
        // optional header up to the data directories
        const std::size_t optional = image.bytes_.size();
        image.U16(options.pe32Plus ? 0x20B : 0x10B);
        image.Pad(optional + (options.pe32Plus ? 108 : 92));
        image.U32(16);  // number of data directories
        for (std::uint32_t k = 0; k < 16; ++k) {
            const bool resourceEntry = k == 2 && options.withResources;
            image.U32(resourceEntry ? 0x1000 : 0);
            image.U32(resourceEntry ? static_cast<std::uint32_t>(resources.size()) : 0);
        }
        // the section table
        image.Bytes(std::string(".rsrc\0\0\0", 8));
        image.U32(static_cast<std::uint32_t>(resources.size()));
        image.U32(0x1000);
        image.U32(rawSize);
        image.U32(rawOffset);
        image.Pad(image.bytes_.size() + 16);
        image.Pad(rawOffset);
        image.Bytes(resources);
        image.Pad(rawOffset + rawSize);
        return image.bytes_;
    }

    // The offset just past the version block, the least a file needs to keep its version.
    static std::size_t VersionBlockEnd(const PeImageOptions& options = {}) {
        return 0x200 + kBlockOffset + VersionBlock(options).size();
    }

    static std::string VersionBlock(const PeImageOptions& options) {
        PeImageBuilder block;
        block.U16(0);  // length, set below
        block.U16(options.fixedInfoLength);
        block.U16(0);
        for (const char16_t c : options.rootKey)
            block.U16(c);
        block.U16(0);
        block.Pad((block.bytes_.size() + 3) & ~std::size_t{3});
        block.U32(options.signature);
        block.U32(0x00010000);
        block.U32(Join(options.fileVersion[0], options.fileVersion[1]));
        block.U32(Join(options.fileVersion[2], options.fileVersion[3]));
        block.U32(Join(options.productVersion[0], options.productVersion[1]));
        block.U32(Join(options.productVersion[2], options.productVersion[3]));
        for (int k = 0; k < 7; ++k)
            block.U32(0);
        const auto length = static_cast<std::uint16_t>(block.bytes_.size());
        block.bytes_[0] = static_cast<char>(length & 0xFF);
        block.bytes_[1] = static_cast<char>(length >> 8);
        return block.bytes_;
    }

private:
    static constexpr std::uint32_t kBlockOffset = 0x58;

    // Type directory at 0, name directory at 0x18, language directory at 0x30, the data
    // entry at 0x48 and the version block at 0x58 of the section (relative address 0x1000).
    static std::string Resources(const PeImageOptions& options) {
        PeImageBuilder section;
        const std::string block = VersionBlock(options);
        section.Directory(options.resourceType, 0x80000000u | 0x18);
        section.Directory(options.resourceName, 0x80000000u | 0x30);
        section.Directory(0x0407, 0x48);
        section.U32(0x1000 + kBlockOffset);
        section.U32(static_cast<std::uint32_t>(block.size()));
        section.U32(1252);
        section.U32(0);
        section.Bytes(block);
        return section.bytes_;
    }

    static std::uint32_t Join(std::uint16_t high, std::uint16_t low) {
        return static_cast<std::uint32_t>(high) << 16 | low;
    }

    void Directory(std::uint32_t id, std::uint32_t target) {
        for (int k = 0; k < 3; ++k)
            U32(0);
        U16(0);  // named entries
        U16(1);  // numbered entries
        U32(id);
        U32(target);
    }
    void Bytes(const std::string& bytes) { bytes_ += bytes; }
    void Pad(std::size_t size) {
        if (bytes_.size() < size)
            bytes_.resize(size, '\0');
    }
    void U16(std::uint32_t value) {
        bytes_.push_back(static_cast<char>(value & 0xFF));
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }

    std::string bytes_;
};

}  // namespace tamsel::test
