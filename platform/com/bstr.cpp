// BSTR: a UTF-16 text preceded by its length in bytes and followed by a zero character.
#include "compat/com_runtime.h"

#include <cstdlib>
#include <limits>

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* PrefixOf(BSTR text) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}
}  // namespace

extern "C" BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Refuses any length whose whole block (prefix, characters and terminator) would exceed 32
    // bits, so the byte count stored in the prefix cannot wrap.
    if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1)
        return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    // The prefix counts bytes, not characters, and leaves out the terminator: three characters
    // store 6, which SysStringLen divides back to 3.
    const auto prefix = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &prefix, kPrefix);
    // Callers get the pointer past the prefix; PrefixOf steps back kPrefix bytes, so only such
    // pointers may reach SysFreeString.
    auto* chars = reinterpret_cast<BSTR>(block + kPrefix);
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = u'\0';
    return chars;
}

extern "C" BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr)
        return nullptr;
    UINT length = 0;
    while (text[length] != u'\0')
        ++length;
    return SysAllocStringLen(text, length);
}

extern "C" void SysFreeString(BSTR text) {
    if (text != nullptr)
        std::free(PrefixOf(text));
}

extern "C" UINT SysStringLen(BSTR text) {
    // A null text counts as empty.
    return text == nullptr ? 0 : static_cast<UINT>(*PrefixOf(text) / sizeof(OLECHAR));
}
