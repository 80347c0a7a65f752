// Draws the toolbar form as it stands: the raised form border, the buttons in their
// enabled, disabled or pressed look, the flat marker, the variant bar and the triangle.
#pragma once

#include "control/toolbar_form.h"

namespace tamsel::control {

// The button-face colour the painter draws with, 0xAARRGGBB.
inline constexpr Pixel kButtonFacePixel = 0xFFF0F0F0;

// The form's own look beyond its components: a disabled form shows every button in its
// disabled look; face is the colour of the form behind its components.
struct FormLook {
    bool enabled = true;
    Pixel face = kButtonFacePixel;
};

// canvas holds width x height pixels, row by row.
void PaintToolbar(const ToolbarForm& form, Pixel* canvas, int width, int height, const FormLook& look = {});

}  // namespace tamsel::control
