// What every harness shares: taking the fuzzer's bytes apart, and checking a property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tamsel::fuzz {

// The input read from the front: a field is a length byte and that many bytes (fewer at the
// end); the rest is all that is left. Reading past the end gives zeros and empty texts, so
// every input means something.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t Byte();
    std::uint64_t U64();
    std::string Field();
    std::string Rest();
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Reports a broken property with the values involved (bytes outside printable ASCII
// written as \xHH) and stops the run, which the fuzzer records as a finding.
[[noreturn]] void Fail(const char* file, int line, const char* property, const std::string& detail);
// A text for a report, quoted and escaped.
std::string Shown(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);
// The length of a valid UTF-8 sequence at text[at], or 0 when none starts there; its code.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& code);
bool IsAscii(std::string_view text);

}  // namespace tamsel::fuzz

#define FUZZ_CHECK(property, detail)                                        \
    do {                                                                    \
        if (!(property))                                                    \
            ::tamsel::fuzz::Fail(__FILE__, __LINE__, #property, (detail)); \
    } while (false)
