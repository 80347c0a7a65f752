// What the form's properties may hold. A put through IQuirlet_V2 or the font object, a loaded
// record and a property bag follow the same rules, so whatever a container or a script sets
// can be saved and loaded again, and nothing it sets is too large to be a form's property.
#pragma once

#include "control/bitmap.h"
#include "control/form_properties.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tamsel::control {

// A property's value outside its rules; the message names the property.
class PropertyValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Texts (Caption, HelpFile) up to this many bytes of UTF-8.
inline constexpr std::size_t kMaxPropertyText = std::size_t{1} << 20;
// A font's name up to this many UTF-16 units, as the system keeps a face name.
inline constexpr std::size_t kMaxFontName = 31;
inline constexpr LONG kMinPixelsPerInch = 1;
inline constexpr LONG kMaxPixelsPerInch = 10000;
inline constexpr LONG kMaxSnapBuffer = 10000;
inline constexpr std::int64_t kMaxFontSize = 10000 * FormFont::kSizeUnit;  // points

// Throws the PropertyValueError of the named property.
[[noreturn]] void RefuseValue(std::string_view property);
// Each throws PropertyValueError where the value breaks its rule.
void CheckText(std::string_view name, std::string_view utf8);
void CheckColor(OLE_COLOR value);
void CheckPixelsPerInch(LONG value);
void CheckSnapBuffer(LONG value);
void CheckFont(const FormFont& font);
// Every rule at once, for what a record or a property bag brings.
void CheckFormProperties(const FormProperties& properties);

// Whether value is an OLE colour: red, green and blue (high byte 0), the same relative to a
// palette (2), a palette index (1), or a system colour (0x80, indexes 0 to 30).
bool IsOleColor(OLE_COLOR value);
// The colour as a pixel 0xFFRRGGBB where it names red, green and blue itself; nullopt for
// palette indexes and system colours, which only the platform resolves.
std::optional<Pixel> RgbPixel(OLE_COLOR value);

}  // namespace tamsel::control
