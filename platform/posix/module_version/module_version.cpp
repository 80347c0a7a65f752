// The version resource of a Linux module. Windows keeps a module's version in a resource of
// type RT_VERSION; here the same VS_VERSIONINFO block sits in the ELF section ".rsrc_version",
// where the file version reader finds it. The block is built at compile time from the project
// version and carries the string value "OleSelfRegister", which marks a self-registering
// module for installers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::uint16_t kMajor = TAMSEL_VERSION_MAJOR;
constexpr std::uint16_t kMinor = TAMSEL_VERSION_MINOR;
constexpr std::uint16_t kPatch = TAMSEL_VERSION_PATCH;
constexpr std::uint16_t kTweak = TAMSEL_VERSION_TWEAK;
constexpr std::string_view kVersionText = TAMSEL_VERSION_TEXT;

// German, Windows-1252: the language and code page of the module's strings.
constexpr std::uint16_t kLanguage = 0x0407;
constexpr std::uint16_t kCodePage = 0x04E4;
constexpr std::string_view kStringTable = "040704E4";

// A version block under construction: each node is its 16-bit length, the length of its
// value, its type (1 for text), its key in UTF-16 and its value, every part on a 32-bit
// boundary of the block.
struct Block {
    std::array<std::uint8_t, 1024> bytes{};
    std::size_t size = 0;

    constexpr void Put16(std::uint16_t value) {
        bytes[size++] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[size++] = static_cast<std::uint8_t>(value >> 8);
    }
    constexpr void Put32(std::uint32_t value) {
        Put16(static_cast<std::uint16_t>(value & 0xFFFF));
        Put16(static_cast<std::uint16_t>(value >> 16));
    }
    constexpr void PutText(std::string_view ascii) {
        for (const char c : ascii)
            Put16(static_cast<std::uint16_t>(c));
        Put16(0);
    }
    constexpr void Align() {
        while (size % 4 != 0)
            bytes[size++] = 0;
    }
    constexpr std::size_t Begin(std::string_view key, std::uint16_t valueLength, std::uint16_t type) {
        Align();
        const std::size_t start = size;
        Put16(0);  // the length, set by End
        Put16(valueLength);
        Put16(type);
        PutText(key);
        Align();
        return start;
    }
    constexpr void End(std::size_t start) {
        const std::size_t length = size - start;
        bytes[start] = static_cast<std::uint8_t>(length & 0xFF);
        bytes[start + 1] = static_cast<std::uint8_t>(length >> 8);
    }
    constexpr void String(std::string_view key, std::string_view value) {
        const std::size_t node = Begin(key, static_cast<std::uint16_t>(value.size() + 1), 1);
        PutText(value);
        End(node);
    }
};

constexpr Block Build() {
    Block block;
    const std::size_t root = block.Begin("VS_VERSION_INFO", 52, 0);
    // VS_FIXEDFILEINFO
    block.Put32(0xFEEF04BD);  // signature
    block.Put32(0x00010000);  // structure version 1.0
    block.Put32(static_cast<std::uint32_t>(kMajor) << 16 | kMinor);  // file version
    block.Put32(static_cast<std::uint32_t>(kPatch) << 16 | kTweak);
    block.Put32(static_cast<std::uint32_t>(kMajor) << 16 | kMinor);  // product version
    block.Put32(static_cast<std::uint32_t>(kPatch) << 16 | kTweak);
    block.Put32(0x3F);        // flags mask
    block.Put32(0);           // flags
    block.Put32(0x00040004);  // VOS_NT_WINDOWS32
    block.Put32(2);           // VFT_DLL
    block.Put32(0);           // subtype
    block.Put32(0);           // date
    block.Put32(0);

    const std::size_t strings = block.Begin("StringFileInfo", 0, 1);
    const std::size_t table = block.Begin(kStringTable, 0, 1);
    block.String("FileVersion", kVersionText);
    block.String("ProductVersion", kVersionText);
    block.String("OleSelfRegister", "");
    block.End(table);
    block.End(strings);

    const std::size_t variables = block.Begin("VarFileInfo", 0, 1);
    const std::size_t translation = block.Begin("Translation", 4, 0);
    block.Put16(kLanguage);
    block.Put16(kCodePage);
    block.End(translation);
    block.End(variables);

    block.End(root);
    return block;
}

constexpr Block kBlock = Build();

template <std::size_t Size>
constexpr std::array<std::uint8_t, Size> Trimmed() {
    std::array<std::uint8_t, Size> bytes{};
    for (std::size_t i = 0; i < Size; ++i)
        bytes[i] = kBlock.bytes[i];
    return bytes;
}

// "used" keeps the compiler from dropping the unreferenced block, "retain" keeps the linker
// from collecting its section.
[[gnu::used, gnu::retain, gnu::section(".rsrc_version")]] alignas(4) const std::array<std::uint8_t, kBlock.size>
    kVersionResource = Trimmed<kBlock.size>();

}  // namespace
