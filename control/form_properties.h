// The toolbar form's own properties, those a container reads and writes through IQuirlet_V2,
// with the values of the form's design.
#pragma once

#include "control/plovana_v2_tlb.h"
#include "control/toolbar_form.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tamsel::control {

// The button-face colour as an OLE colour: a system colour (high bit) of index 15.
inline constexpr OLE_COLOR kClBtnFace = 0x8000000Fu;

// The form's font. The automation font object reaches it through a shared owner, so a font
// handed to a container keeps mirroring the form's.
struct FormFont {
    static constexpr std::int64_t kSizeUnit = 10000;  // sizes in ten-thousandths of a point
    static constexpr SHORT kNormal = 400;
    static constexpr SHORT kBold = 700;

    std::string name = "Tahoma";
    std::int64_t size = 8 * kSizeUnit;
    SHORT weight = kNormal;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    SHORT charset = 1;  // DEFAULT_CHARSET

    bool operator==(const FormFont&) const = default;
    bool Bold() const { return weight >= 600; }
    void SetBold(bool bold) { weight = bold ? kBold : kNormal; }
    // The height in pixels as the toolkit keeps it: negative, the character height at ppi.
    int Height(int pixelsPerInch) const {
        const std::int64_t scaled = size * pixelsPerInch;
        const std::int64_t unit = 72 * kSizeUnit;
        return -static_cast<int>((scaled + unit / 2) / unit);
    }
};

struct FormProperties {
    bool Visible = true;  // the window shows once in place
    bool AutoScroll = false;
    bool AutoSize = false;
    LONG AxBorderStyle = afbRaised;
    LONG AxBorderWidth = FormDesign::kBorderWidth;
    std::string Caption{FormDesign::kCaption};
    OLE_COLOR Color = kClBtnFace;
    std::shared_ptr<FormFont> Font = std::make_shared<FormFont>();
    bool KeyPreview = false;
    LONG PixelsPerInch = 96;
    LONG PrintScale = poProportional;
    bool Scaled = true;
    bool Active = false;
    bool DropTarget = false;
    std::string HelpFile;
    LONG PopupMode = pmNone;
    bool ScreenSnap = false;
    LONG SnapBuffer = 10;
    bool DockSite = false;
    bool DoubleBuffered = false;
    bool AlignDisabled = false;
    bool MouseInClient = false;
    LONG VisibleDockClientCount = 0;
    bool ParentDoubleBuffered = false;
    bool UseDockManager = false;
    bool Enabled = true;
    LONG ExplicitLeft = 0;
    LONG ExplicitTop = 0;
    LONG ExplicitWidth = FormDesign::kWidth;
    LONG ExplicitHeight = FormDesign::kHeight;
    bool AlignWithMargins = false;
    bool ParentCustomHint = true;
    std::string Hint{FormDesign::kHint};
    bool ShowHint = false;
};

}  // namespace tamsel::control
