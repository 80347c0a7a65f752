#include "control/standin/standin_window.h"

#include "control/quirlet_v2.h"

#include <stdexcept>

namespace tamsel::control {

StandinWindow::StandinWindow(TQuirlet_V2& control) : control_(control) {
    posix::OpenControlWindow(control_.Identity(), this);
}

StandinWindow::~StandinWindow() { posix::CloseControlWindow(control_.Identity()); }

// Only a name found among the form's components reaches the control; any other name throws
// invalid_argument.
void StandinWindow::Click(const std::string& component) {
    for (const Component& c : control_.Form().components()) {
        if (c.design->name == component) {
            control_.ClickComponent(component);
            return;
        }
    }
    throw std::invalid_argument("No component named " + component);
}

std::string StandinWindow::DescribeState() { return DescribeToolbarState(control_.Form()); }

void StandinWindow::Paint(std::uint32_t* pixels, int width, int height) {
    // The canvas must be at least the designed 202 by 81 pixels; a larger one is passed on
    // unchanged.
    if (pixels == nullptr || width < FormDesign::kWidth || height < FormDesign::kHeight)
        throw std::invalid_argument("Canvas smaller than the form");
    control_.PaintForm(pixels, width, height);
}

}  // namespace tamsel::control
