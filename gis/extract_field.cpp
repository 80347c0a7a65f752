/*
 * Splits UTF-8 text into fields at single-byte separators. ExtractField reads one character at a
 * time through NextCharacter and copies the wanted field's bytes whole, so a multi-byte character
 * is never cut apart and is never matched against the set by its lead byte alone.
 */
#include "gis/extract_field.h"

namespace tamsel::gis {
namespace {

// The length of the UTF-8 sequence at text[i] and its character code; a broken sequence is
// one byte standing for itself. An overlong form is broken, too: "\xC0\xBD" is no "=".
std::size_t NextCharacter(std::string_view text, std::size_t i, unsigned& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    code = lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    }
    if (length == 1 || i + length > text.size()) {
        code = lead;
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            code = lead;
            return 1;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // Surrogate codes and codes above 0x10FFFF are turned away like overlong forms. Returning
    // length 1 means each following byte is judged again as a character of its own.
    const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        code = lead;
        return 1;
    }
    return length;
}

}  // namespace

SeparatorSet Separators(std::string_view characters) {
    SeparatorSet set;
    for (const char c : characters)
        set.set(static_cast<unsigned char>(c));
    return set;
}

std::string ExtractField(int fieldNumber, std::string_view text, const SeparatorSet& separators) {
    std::string result;
    if (fieldNumber <= 0)
        return result;
    int count = 0;
    // The loop ends once the separator that closes the wanted field is counted, so the rest of the
    // text is not read. Example: field 2 of "a,,b" with "," copies nothing between the two commas,
    // stops at the second one, and gives "".
    for (std::size_t i = 0; i < text.size() && count < fieldNumber;) {
        unsigned code = 0;
        const std::size_t length = NextCharacter(text, i, code);
        if (code < 256 && separators.test(code))
            ++count;
        else if (count == fieldNumber - 1)
            result.append(text.substr(i, length));
        i += length;
    }
    return result;
}

}  // namespace tamsel::gis
