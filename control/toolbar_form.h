// The toolbar form of the control: its components as designed, their run-time state, and
// what the toolkit does on a click (radio group, hidden and disabled buttons, errors).
#pragma once

#include "control/bitmap.h"
#include "control/glyphs.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::control {

enum class ComponentKind { SpeedButton, ToolBar, Image, Separator, ImageList };

// One row of the form's design.
struct ComponentDesign {
    std::string_view name;
    ComponentKind kind;
    std::string_view parent;  // "" for the form
    int left, top, width, height;
    std::string_view hint;  // shown only where showHint is set
    bool showHint;
    int groupIndex;  // 0: no radio group
    bool visibleAtStart;
    std::optional<Picture> picture;  // the designed glyph
};

inline constexpr std::array<ComponentDesign, 11> kToolbarDesign = {{
    {"SpeedButton1", ComponentKind::SpeedButton, "", 92, 0, 25, 25, "", false, 0, true, Picture::Printer},
    {"ToolBar1", ComponentKind::ToolBar, "", 117, 0, 83, 25, "", false, 0, false, std::nullopt},
    {"Image1", ComponentKind::Image, "", 107, 16, 9, 9, "Einstellungen...", true, 0, true, Picture::Triangle},
    {"SpeedButton2", ComponentKind::SpeedButton, "ToolBar1", 0, 0, 23, 25, "", false, 1, true, Picture::Printer},
    {"SpeedButton3", ComponentKind::SpeedButton, "ToolBar1", 23, 0, 25, 25, "", false, 1, true, Picture::ListPage},
    {"ToolButton1", ComponentKind::Separator, "ToolBar1", 48, 0, 8, 25, "", false, 0, true, std::nullopt},
    {"SpeedButton4", ComponentKind::SpeedButton, "", 2, 0, 25, 25, "Raster zuordnen", true, 0, true, Picture::GridQqq},
    {"ImageList2", ComponentKind::ImageList, "", 0, 0, 48, 16, "", false, 0, false, std::nullopt},
    {"SpeedButton5", ComponentKind::SpeedButton, "ToolBar1", 56, 0, 23, 25, "", false, 0, true, Picture::Info},
    {"SpeedButton6", ComponentKind::SpeedButton, "", 32, 0, 25, 25, "Höhe zuordnen", true, 0, true, Picture::Contours},
    {"SpeedButton7", ComponentKind::SpeedButton, "", 63, 0, 25, 25, "Gemeinde zuordnen", true, 0, true, Picture::Areas},
}};

// The form itself as designed.
struct FormDesign {
    static constexpr int kWidth = 202;
    static constexpr int kHeight = 81;
    static constexpr int kBorderWidth = 1;
    static constexpr std::string_view kCaption = "Quirlet_V2";
    static constexpr std::string_view kHint = "Hinweis";
};

struct Component {
    const ComponentDesign* design;
    bool enabled = true;
    bool visible = true;
    bool down = false;
    bool flat = false;
    bool pressed = false;  // held under the mouse: the pressed look until released
    Bitmap glyph;  // empty for components without a picture
};

// An image list of equally sized images.
struct ImageList {
    int width = 48;
    int height = 16;
    std::vector<Bitmap> images;
};

class ToolbarForm {
public:
    ToolbarForm();

    Component& operator[](std::string_view name);
    const Component& operator[](std::string_view name) const;
    const std::vector<Component>& components() const { return components_; }
    const ImageList& ImageList2() const { return imageList2_; }

    // True when the component and every parent are visible (a person can see and click it).
    bool Showing(const Component& component) const;
    // Where the component lies on the form.
    struct Bounds {
        int left, top, width, height;
        bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    };
    Bounds BoundsOf(const Component& component) const;
    // The component a person's pointer at (x, y) reaches: the topmost showing, enabled one
    // (a disabled or hidden one lets the pointer through to what lies below), or null for
    // the form itself.
    const Component* ComponentAt(int x, int y) const;

    // A person's click as the toolkit delivers it: nothing for a disabled or hidden component;
    // a grouped speed button goes down (and its group's others up) before the handler runs;
    // an error escaping the handler is shown in the error box, and the form stays usable.
    void Click(std::string_view name);
    void SetClickHandler(std::string_view name, std::function<void()> handler);

private:
    std::vector<Component> components_;
    std::vector<std::function<void()>> handlers_;
    struct ImageList imageList2_;
    std::size_t IndexOf(std::string_view name) const;
};

// Draws image index of the list into a new bitmap at the list's size and assigns it to glyph.
void SetGlyphFromImageList(Bitmap& glyph, int index, const ImageList& list);

}  // namespace tamsel::control
