// One field of a line of text.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace tamsel::gis {

// A set of 8-bit characters (codes 0 to 255).
using SeparatorSet = std::bitset<256>;

// The separator set holding exactly the given characters.
SeparatorSet Separators(std::string_view characters);

// The field with the given number (counted from 1) of the text, fields being separated by any
// single character of the set. Two separators in a row enclose an empty field; a number of 0
// or below, or beyond the last field, gives "". The text is UTF-8: a character with a code
// above 255 is never a separator.
std::string ExtractField(int fieldNumber, std::string_view text, const SeparatorSet& separators);

}  // namespace tamsel::gis
