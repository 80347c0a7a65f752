/*
 * Reads the root block of a version resource from raw little-endian bytes and returns the four
 * 16-bit parts of the file version. It checks the block's declared lengths against the buffer,
 * then matches the UTF-16 root key one unit at a time. It then steps to the aligned value and
 * reads two 32-bit words of the fixed information, each read bounded first because U16 and U32 do
 * not check.
 */
#include "platform/posix/version_block.h"
#include "platform/posix/version_image.h"

namespace tamsel::posix {
namespace {

constexpr std::u16string_view kRootKey = u"VS_VERSION_INFO";
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;

}  // namespace

std::optional<std::array<std::uint16_t, 4>> ParseVersionBlock(std::string_view block) {
    // wLength, wValueLength, wType, then the key in UTF-16 with its terminator
    constexpr std::size_t keyStart = 6;
    // The key is 15 UTF-16 units plus a terminator, 32 bytes, so keyEnd is 6 + 32 = 38 and the
    // value below starts at (38 + 3) & ~3 = 40.
    constexpr std::size_t keyEnd = keyStart + 2 * (kRootKey.size() + 1);
    if (block.size() < keyEnd)
        return std::nullopt;
    const std::size_t length = U16(block, 0);
    const std::size_t valueLength = U16(block, 2);
    // Once length is known not to exceed block.size(), every later check against length also keeps
    // reads inside the buffer.
    if (length < keyEnd || length > block.size())
        return std::nullopt;
    for (std::size_t k = 0; k <= kRootKey.size(); ++k) {
        const char16_t expected = k < kRootKey.size() ? kRootKey[k] : u'\0';
        if (U16(block, keyStart + 2 * k) != expected)
            return std::nullopt;
    }
    // The value starts on the next 32-bit boundary of the block.
    const std::size_t value = (keyEnd + 3) & ~std::size_t{3};
    // With the value at 40, length must be at least 92, which covers the reads at value + 8
    // through value + 15.
    if (valueLength < kFixedInfoSize || value + kFixedInfoSize > length)
        return std::nullopt;
    if (U32(block, value) != kFixedInfoSignature)
        return std::nullopt;
    const std::uint32_t mostSignificant = U32(block, value + 8);
    const std::uint32_t leastSignificant = U32(block, value + 12);
    // For example, mostSignificant 0x00020005 gives the first two parts 2 and 5.
    return std::array<std::uint16_t, 4>{
        static_cast<std::uint16_t>(mostSignificant >> 16), static_cast<std::uint16_t>(mostSignificant & 0xFFFF),
        static_cast<std::uint16_t>(leastSignificant >> 16), static_cast<std::uint16_t>(leastSignificant & 0xFFFF)};
}

}  // namespace tamsel::posix
