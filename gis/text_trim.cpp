/*
 * Trims tool output by dropping low bytes at both ends.
 */
#include "gis/text_trim.h"

namespace tamsel::gis {
namespace {

// The cast keeps bytes above 127, UTF-8 among them, from counting as control bytes.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string Trim(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

}  // namespace tamsel::gis
