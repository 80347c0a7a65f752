/*
 * Enforces the header's value rules. Each check throws PropertyValueError through RefuseValue, and
 * the message names the property. CheckFormProperties runs the text, colour, pixels-per-inch,
 * snap-buffer and font checks in turn, so the first breach stops it. IsOleColor and RgbPixel both
 * sort an OLE colour by its high byte.
 */
#include "control/property_rules.h"

#include "platform/ports/text.h"

#include <string>

namespace tamsel::control {
void RefuseValue(std::string_view property) {
    throw PropertyValueError("Ungültiger Eigenschaftswert für " + std::string(property));
}

void CheckText(std::string_view name, std::string_view utf8) {
    if (utf8.size() > kMaxPropertyText)
        RefuseValue(name);
}

bool IsOleColor(OLE_COLOR value) {
    switch (value >> 24) {
    case 0x00:
    case 0x02:
        return true;
    case 0x01:
        // For example, 0x01000005 passes, but 0x01010005 is refused.
        return (value & 0x00FF0000u) == 0;  // a palette index of 16 bits
    case 0x80:
        return (value & 0x00FFFFFFu) <= 30;  // COLOR_SCROLLBAR to COLOR_MENUBAR
    default:
        return false;
    }
}

std::optional<Pixel> RgbPixel(OLE_COLOR value) {
    const std::uint32_t kind = value >> 24;
    if (kind != 0x00 && kind != 0x02)
        return std::nullopt;
    // OLE colours keep red in the low byte.
    const Pixel red = value & 0xFFu, green = (value >> 8) & 0xFFu, blue = (value >> 16) & 0xFFu;
    // For example, 0x00332211 has red 0x11, green 0x22 and blue 0x33, and becomes 0xFF112233.
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

void CheckColor(OLE_COLOR value) {
    if (!IsOleColor(value))
        RefuseValue("Color");
}

void CheckPixelsPerInch(LONG value) {
    if (value < kMinPixelsPerInch || value > kMaxPixelsPerInch)
        RefuseValue("PixelsPerInch");
}

void CheckSnapBuffer(LONG value) {
    if (value < 0 || value > kMaxSnapBuffer)
        RefuseValue("SnapBuffer");
}

void CheckFont(const FormFont& font) {
    // A name of more than 124 bytes is refused without converting it. Each UTF-16 unit stands for
    // at most three UTF-8 bytes, so such a name would exceed 31 units anyway.
    if (font.name.size() > 4 * kMaxFontName || port::Utf8ToUtf16(font.name).size() > kMaxFontName)
        RefuseValue("Font.Name");
    if (font.size <= 0 || font.size > kMaxFontSize)
        RefuseValue("Font.Size");
    if (font.weight < 0 || font.weight > 1000)
        RefuseValue("Font.Weight");
    if (font.charset < 0 || font.charset > 255)
        RefuseValue("Font.Charset");
}

void CheckFormProperties(const FormProperties& p) {
    CheckText("Caption", p.Caption);
    CheckText("HelpFile", p.HelpFile);
    CheckColor(p.Color);
    CheckPixelsPerInch(p.PixelsPerInch);
    CheckSnapBuffer(p.SnapBuffer);
    CheckFont(*p.Font);
}

}  // namespace tamsel::control
