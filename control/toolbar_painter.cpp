/*
 * Paints the toolbar form into a caller's pixel buffer of width × height, row by row. It first
 * fills the form area with look.face, forced opaque, and draws a raised frame around it. It then
 * draws each showing component at its form bounds, chosen by kind, in the order form.components()
 * gives them, so a later component paints over an earlier one. Every pixel goes through
 * Canvas::Put, which clips to the buffer and skips pixels whose alpha byte is zero, so transparent
 * glyph pixels leave what lies beneath.
 */
#include "control/toolbar_painter.h"

namespace tamsel::control {
namespace {

constexpr Pixel kButtonFace = kButtonFacePixel;
constexpr Pixel kHighlight = 0xFFFFFFFF;
constexpr Pixel kShadow = 0xFFA0A0A0;
constexpr Pixel kDarkShadow = 0xFF696969;

struct Canvas {
    Pixel* pixels;
    int width, height;

    void Put(int x, int y, Pixel p) const {
        // Any non-zero alpha overwrites the pixel outright with no blending, while 0x00FFFFFF, for
        // example, is skipped.
        if (x >= 0 && y >= 0 && x < width && y < height && (p >> 24) != 0)
            pixels[y * width + x] = p;
    }
    // A width or height of zero or less draws nothing.
    void Fill(int x, int y, int w, int h, Pixel p) const {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Put(i, j, p);
    }
    // A 3-D frame: raised (light top-left) or sunken (dark top-left).
    void Frame(int x, int y, int w, int h, bool raised) const {
        const Pixel topLeft = raised ? kHighlight : kShadow;
        const Pixel bottomRight = raised ? kDarkShadow : kHighlight;
        for (int i = x; i < x + w; ++i) {
            Put(i, y, topLeft);
            Put(i, y + h - 1, bottomRight);
        }
        // The columns run after the rows, so they decide the corners: top-right gets the
        // bottom-right colour and bottom-left gets the top-left colour.
        for (int j = y; j < y + h; ++j) {
            Put(x, j, topLeft);
            Put(x + w - 1, j, bottomRight);
        }
    }
};

void PaintSpeedButton(const Canvas& canvas, const Component& c, int x, int y, bool formEnabled) {
    const int w = c.design->width, h = c.design->height;
    // A latched button and one held down look the same.
    const bool down = c.down || c.pressed;
    // A non-flat button is always framed, sunken while down, but a flat button gets a frame only
    // while pressed.
    if (!c.flat || c.pressed)
        canvas.Frame(x, y, w, h, !down);
    // The glyph holds the normal, disabled and pressed looks side by side.
    const int state = !c.enabled || !formEnabled ? 1 : (down ? 2 : 0);
    // A 48-pixel-wide glyph gives 16-pixel cells, and the disabled look (state 1) reads columns 16
    // to 31. Disabled wins over down, and a width that is not a multiple of three drops its last
    // columns.
    const int cell = c.glyph.width / 3;
    // Centres the cell: a 23-pixel button with a 16-pixel cell starts it 3 pixels in.
    const int gx = x + (w - cell) / 2, gy = y + (h - c.glyph.height) / 2;
    for (int j = 0; j < c.glyph.height; ++j)
        for (int i = 0; i < cell; ++i)
            canvas.Put(gx + i, gy + j, c.glyph.At(state * cell + i, j));
}

}  // namespace

void PaintToolbar(const ToolbarForm& form, Pixel* pixels, int width, int height, const FormLook& look) {
    const Canvas canvas{pixels, width, height};
    // Setting the alpha byte keeps Put from skipping a face colour given with zero alpha.
    canvas.Fill(0, 0, FormDesign::kWidth, FormDesign::kHeight, look.face | 0xFF000000u);
    canvas.Frame(0, 0, FormDesign::kWidth, FormDesign::kHeight, true);

    for (const Component& c : form.components()) {
        if (!form.Showing(c) || c.design->kind == ComponentKind::ImageList)
            continue;
        const ToolbarForm::Bounds bounds = form.BoundsOf(c);
        const int x = bounds.left, y = bounds.top;
        switch (c.design->kind) {
        case ComponentKind::ToolBar:
            canvas.Fill(x, y, c.design->width, c.design->height, kButtonFace);
            canvas.Frame(x, y, c.design->width, c.design->height, false);
            break;
        case ComponentKind::Separator:
            // Draws two one-pixel lines side by side at the centre, inset 2 pixels at top and
            // bottom. With a width of 8 they fall at x+3 (shadow) and x+4 (highlight); a height of
            // 4 or less draws nothing.
            for (int j = y + 2; j < y + c.design->height - 2; ++j) {
                canvas.Put(x + c.design->width / 2 - 1, j, kShadow);
                canvas.Put(x + c.design->width / 2, j, kHighlight);
            }
            break;
        case ComponentKind::Image:
            // The glyph is drawn unscaled from the component's top-left corner, whatever the
            // design size.
            for (int j = 0; j < c.glyph.height; ++j)
                for (int i = 0; i < c.glyph.width; ++i)
                    canvas.Put(x + i, y + j, c.glyph.At(i, j));
            break;
        case ComponentKind::SpeedButton:
            PaintSpeedButton(canvas, c, x, y, look.enabled);
            break;
        case ComponentKind::ImageList:
            break;
        }
    }
}

}  // namespace tamsel::control
