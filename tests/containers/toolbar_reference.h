// The toolbar as the portable painter (the one the Linux host draws with) shows a state, and
// the comparison of a captured picture with it region by region: each button, the triangle
// and the variant bar, within a colour tolerance, since a window system may shade a frame
// or smooth an edge differently.
#pragma once

#include "control/toolbar_form.h"
#include "control/toolbar_painter.h"
#include "tests/containers/window_image.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::test {

// The toolbar as the control starts: grid, report and altitude buttons disabled, the grid
// button showing image 2 of the image list (the preferred grid system QQQ).
control::ToolbarForm ToolbarAtStart();

// One image of the image list onto a button, as the variant buttons and the start-up do.
void ShowImage(control::ToolbarForm& form, std::string_view button, int index);

// The form drawn by the portable painter, FormDesign's size, as the form looks (enabled, its
// face) unless told.
Image PaintToolbar(const control::ToolbarForm& form, const control::FormLook& look = {});

struct ToolbarRegion {
    std::string name;
    RECT rect;  // form coordinates
};
// The regions a person looks at and clicks: every speed button, Image1, the variant bar.
std::vector<ToolbarRegion> ToolbarRegions();
// The centre of a component in form coordinates.
POINT ComponentCentre(std::string_view name);

// Compares captured (the form's pixels, origin at the form's top-left) with reference region by
// region, as far as visible (the part of the form the window shows). Empty when every region
// matches; else one line per differing region with its counts and mean colours.
std::string CompareToolbar(const Image& captured, const Image& reference, SIZE visible);

}  // namespace tamsel::test
