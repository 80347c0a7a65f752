// The control's window on the machine stand-in, where no window system draws or clicks: the
// stand-in's window system (tamsel_system) holds it under the control's identity, and a
// container works it as a person works the control's window on Windows.
#pragma once

#include "platform/posix/system.h"

#include <cstdint>
#include <string>

namespace tamsel::control {

class TQuirlet_V2;

class StandinWindow final : public posix::ControlWindow {
public:
    // Opens the window under the control's identity; the destructor closes it.
    explicit StandinWindow(TQuirlet_V2& control);
    ~StandinWindow();
    StandinWindow(const StandinWindow&) = delete;
    StandinWindow& operator=(const StandinWindow&) = delete;

    void Click(const std::string& component) override;
    std::string DescribeState() override;
    void Paint(std::uint32_t* pixels, int width, int height) override;

private:
    TQuirlet_V2& control_;
};

}  // namespace tamsel::control
