// The version resource of an ELF object: the contents of its section ".rsrc_version", found
// through the section headers and the section-name table. Only little-endian objects carry it.
#include "platform/posix/version_image.h"

#include <cstring>
#include <type_traits>

#include <elf.h>

namespace tamsel::posix {
namespace {

// The zero terminator is part of the compared name, so a section named ".rsrc_version2" does not
// match.
constexpr std::string_view kSectionName{".rsrc_version\0", 14};

template <typename Header, typename SectionHeader>
std::optional<std::string> FindSection(const ImageFile& file) {
    const auto headerBytes = file.Read(0, sizeof(Header));
    if (!headerBytes)
        return std::nullopt;
    Header header{};
    std::memcpy(&header, headerBytes->data(), sizeof header);
    // A missing section table, or entries smaller than the struct, gives nullopt; larger entries
    // are allowed, since indexing steps by e_shentsize.
    if (header.e_shoff == 0 || header.e_shentsize < sizeof(SectionHeader))
        return std::nullopt;

    auto sectionHeader = [&](std::uint64_t index) -> std::optional<SectionHeader> {
        // The offset is computed in 64 bits; an index past the file's end makes Read fail instead
        // of wrapping.
        const auto bytes = file.Read(header.e_shoff + index * header.e_shentsize, sizeof(SectionHeader));
        if (!bytes)
            return std::nullopt;
        SectionHeader section{};
        std::memcpy(&section, bytes->data(), sizeof section);
        return section;
    };

    // With many sections, the count and the name table's index sit in section 0.
    std::uint64_t count = header.e_shnum;
    std::uint64_t namesIndex = header.e_shstrndx;
    // A zero count or SHN_XINDEX means the real values did not fit the ELF header and are kept in
    // section 0's sh_size and sh_link.
    if (count == 0 || namesIndex == SHN_XINDEX) {
        const auto first = sectionHeader(0);
        if (!first)
            return std::nullopt;
        if (count == 0)
            count = first->sh_size;
        if (namesIndex == SHN_XINDEX)
            namesIndex = first->sh_link;
    }
    // The name table must be one of the counted sections and must really be a string table.
    if (namesIndex >= count)
        return std::nullopt;
    const auto names = sectionHeader(namesIndex);
    if (!names || names->sh_type != SHT_STRTAB)
        return std::nullopt;

    // Section 0 is the null section and is never the one sought.
    for (std::uint64_t index = 1; index < count; ++index) {
        const auto section = sectionHeader(index);
        if (!section)
            return std::nullopt;
        // Names outside the name table are skipped, and so are SHT_NOBITS sections, which have no
        // bytes in the file.
        if (section->sh_name >= names->sh_size || section->sh_type == SHT_NOBITS)
            continue;
        // The read is clipped to the name table's end; a clipped read is shorter than kSectionName
        // and so cannot compare equal.
        const std::uint64_t nameLength = std::min<std::uint64_t>(kSectionName.size(), names->sh_size - section->sh_name);
        const auto name = file.Read(names->sh_offset + section->sh_name, nameLength);
        if (name && *name == kSectionName)
            return file.Read(section->sh_offset, std::min<std::uint64_t>(section->sh_size, kMaxVersionBlock));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindElfVersionBlock(const ImageFile& file) {
    const auto ident = file.Read(0, EI_NIDENT);
    // Only little-endian objects pass, because the version block is parsed with little-endian U16
    // and U32.
    if (!ident || std::memcmp(ident->data(), ELFMAG, SELFMAG) != 0 || (*ident)[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    if ((*ident)[EI_CLASS] == ELFCLASS64)
        return FindSection<Elf64_Ehdr, Elf64_Shdr>(file);
    if ((*ident)[EI_CLASS] == ELFCLASS32)
        return FindSection<Elf32_Ehdr, Elf32_Shdr>(file);
    return std::nullopt;
}

}  // namespace tamsel::posix
