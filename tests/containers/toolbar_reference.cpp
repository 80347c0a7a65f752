/*
 * Builds reference images of the toolbar and compares a captured image against one region by
 * region. ToolbarAtStart and ShowImage set up form states, and PaintToolbar renders a form into an
 * opaque image of the form's design size. CompareToolbar walks the fixed list from ToolbarRegions,
 * clips each rectangle to the visible size and to both images, and reports every region whose
 * share of close pixels falls below the threshold. ComponentRect resolves a component's position
 * through its chain of parents.
 */
#include "tests/containers/toolbar_reference.h"

#include "control/toolbar_painter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tamsel::test {
namespace {

// A pixel matches when no channel is further off than this; a region when this share of its
// pixels match. A disabled glyph or another picture changes far more of a button than that.
constexpr int kChannelTolerance = 24;
constexpr double kMatchingShare = 0.97;

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool Close(std::uint32_t a, std::uint32_t b) {
    // Only the colour channels at shifts 0, 8 and 16 are compared, and alpha is ignored. With a
    // tolerance of 24, 0x808080 matches 0x989898 but not 0x999999.
    for (const int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > kChannelTolerance)
            return false;
    return true;
}

std::string Hex(double r, double g, double b) {
    // The buffer holds # and six hex digits plus the terminator; adding 0.5 rounds each mean to
    // the nearest integer.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(r + 0.5), static_cast<unsigned>(g + 0.5),
                  static_cast<unsigned>(b + 0.5));
    return text;
}

struct Mean {
    double r = 0, g = 0, b = 0;
    int count = 0;
    void Add(std::uint32_t p) {
        r += Channel(p, 16);
        g += Channel(p, 8);
        b += Channel(p, 0);
        ++count;
    }
    // An empty region prints - instead of dividing by zero.
    std::string Text() const { return count == 0 ? "-" : Hex(r / count, g / count, b / count); }
};

RECT ComponentRect(const control::ToolbarForm& form, const control::Component& component) {
    RECT rect{component.design->left, component.design->top, component.design->left + component.design->width,
              component.design->top + component.design->height};
    if (!component.design->parent.empty()) {
        // Design coordinates are relative to the parent, so the offset of each ancestor is added
        // in turn.
        const RECT parent = ComponentRect(form, form[component.design->parent]);
        OffsetRect(&rect, parent.left, parent.top);
    }
    return rect;
}

}  // namespace

control::ToolbarForm ToolbarAtStart() {
    control::ToolbarForm form;
    for (const char* button : {"SpeedButton4", "SpeedButton1", "SpeedButton6"})
        form[button].enabled = false;
    ShowImage(form, "SpeedButton4", 2);
    return form;
}

void ShowImage(control::ToolbarForm& form, std::string_view button, int index) {
    control::SetGlyphFromImageList(form[button].glyph, index, form.ImageList2());
}

Image PaintToolbar(const control::ToolbarForm& form, const control::FormLook& look) {
    Image image{control::FormDesign::kWidth, control::FormDesign::kHeight, {}};
    // The image starts opaque black, and alpha is forced to FF after painting, so images compare
    // equal whatever the painter writes to alpha.
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0xFF000000u);
    control::PaintToolbar(form, image.pixels.data(), image.width, image.height, look);
    for (auto& pixel : image.pixels)
        pixel |= 0xFF000000u;
    return image;
}

std::vector<ToolbarRegion> ToolbarRegions() {
    const control::ToolbarForm form;
    std::vector<ToolbarRegion> regions;
    for (const char* name : {"SpeedButton4", "SpeedButton6", "SpeedButton7", "SpeedButton1", "Image1", "ToolBar1",
                             "SpeedButton2", "SpeedButton3", "SpeedButton5"})
        regions.push_back({name, ComponentRect(form, form[name])});
    return regions;
}

POINT ComponentCentre(std::string_view name) {
    const control::ToolbarForm form;
    const RECT rect = ComponentRect(form, form[name]);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::string CompareToolbar(const Image& captured, const Image& reference, SIZE visible) {
    std::string differences;
    for (const ToolbarRegion& region : ToolbarRegions()) {
        // Left and top are not clipped. A region lying wholly beyond the visible size gets an
        // empty loop and a total of 0, so it is never reported.
        const int right = std::min({region.rect.right, static_cast<LONG>(visible.cx), static_cast<LONG>(captured.width),
                                    static_cast<LONG>(reference.width)});
        const int bottom = std::min({region.rect.bottom, static_cast<LONG>(visible.cy),
                                     static_cast<LONG>(captured.height), static_cast<LONG>(reference.height)});
        int total = 0, differing = 0;
        Mean seen, drawn;
        for (int y = region.rect.top; y < bottom; ++y)
            for (int x = region.rect.left; x < right; ++x) {
                const std::uint32_t a = captured.At(x, y), b = reference.At(x, y);
                ++total;
                differing += Close(a, b) ? 0 : 1;
                seen.Add(a);
                drawn.Add(b);
            }
        // A region is reported when its matching pixels fall below 97%: of 400 pixels, 388
        // matching passes, while 387 matching (13 differing) is reported. Each line starts with
        // the region name and a colon, in ToolbarRegions order.
        if (total > 0 && total - differing < kMatchingShare * total)
            differences += region.name + ": " + std::to_string(differing) + " of " + std::to_string(total) +
                           " pixels differ (captured " + seen.Text() + ", drawn " + drawn.Text() + ")\n";
    }
    return differences;
}

}  // namespace tamsel::test
