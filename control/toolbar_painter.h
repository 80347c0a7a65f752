// Draws the toolbar form as it stands: the raised form border, the buttons in their
// enabled, disabled or pressed look, the flat marker, the variant bar and the triangle.
#pragma once

#include "control/toolbar_form.h"

namespace tamsel::control {

// canvas holds width x height pixels, row by row.
void PaintToolbar(const ToolbarForm& form, Pixel* canvas, int width, int height);

}  // namespace tamsel::control
