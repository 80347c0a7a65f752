/*
 * Builds the toolbar's run-time components from the design table, one per row in table order, and
 * fills image list 2 with four pictures. Lookups by name go through IndexOf, which throws for an
 * unknown name. Showing and BoundsOf recurse through parent names, so a child's visibility and
 * position follow its toolbar. ComponentAt and Click both skip disabled or hidden components.
 */
#include "control/toolbar_form.h"

#include "platform/ports/dialogs.h"

#include <stdexcept>

namespace tamsel::control {

ToolbarForm::ToolbarForm() {
    for (const auto& design : kToolbarDesign) {
        Component component{&design, true, true, false, false, false, {}};
        component.visible = design.visibleAtStart;
        if (design.picture)
            component.glyph = LoadPicture(*design.picture);
        components_.push_back(std::move(component));
    }
    // handlers_ is indexed like components_, so SetClickHandler and Click reach a component's
    // handler through the same IndexOf result.
    handlers_.resize(components_.size());
    for (const Picture picture : {Picture::Printer, Picture::ListPage, Picture::GridQqq, Picture::GridMf})
        imageList2_.images.push_back(LoadPicture(picture));
}

std::size_t ToolbarForm::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].design->name == name)
            return i;
    }
    throw std::invalid_argument("no component named " + std::string(name));
}

Component& ToolbarForm::operator[](std::string_view name) { return components_[IndexOf(name)]; }

const Component& ToolbarForm::operator[](std::string_view name) const { return components_[IndexOf(name)]; }

bool ToolbarForm::Showing(const Component& component) const {
    if (!component.visible)
        return false;
    // SpeedButton2 shows only while ToolBar1 is visible as well, and ToolBar1 starts hidden.
    return component.design->parent.empty() || Showing((*this)[component.design->parent]);
}

ToolbarForm::Bounds ToolbarForm::BoundsOf(const Component& component) const {
    Bounds bounds{component.design->left, component.design->top, component.design->width, component.design->height};
    if (!component.design->parent.empty()) {
        const Bounds parent = BoundsOf((*this)[component.design->parent]);
        // Offsets add up through parents: SpeedButton3 at 23,0 inside ToolBar1 at 117,0 lies at
        // 140,0 on the form.
        bounds.left += parent.left;
        bounds.top += parent.top;
    }
    return bounds;
}

const Component* ToolbarForm::ComponentAt(int x, int y) const {
    // Later components lie above earlier ones, children above their parents.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        if (it->design->kind == ComponentKind::ImageList || !it->enabled || !Showing(*it))
            continue;
        if (BoundsOf(*it).Contains(x, y))
            return &*it;
    }
    return nullptr;
}

void ToolbarForm::SetClickHandler(std::string_view name, std::function<void()> handler) {
    handlers_[IndexOf(name)] = std::move(handler);
}

void ToolbarForm::Click(std::string_view name) {
    const std::size_t index = IndexOf(name);
    Component& clicked = components_[index];
    if (!clicked.enabled || !Showing(clicked))
        return;
    // In group 1, clicking SpeedButton3 sets its down to true and SpeedButton2's to false, even
    // when no handler is set.
    if (const int group = clicked.design->groupIndex; group != 0) {
        for (auto& other : components_) {
            if (other.design->groupIndex == group)
                other.down = &other == &clicked;
        }
    }
    if (!handlers_[index])
        return;
    // Only a std::exception is caught and shown; anything else leaves Click.
    try {
        handlers_[index]();
    } catch (const std::exception& error) {
        port::ShowErrorMessage(error.what());
    }
}

void SetGlyphFromImageList(Bitmap& glyph, int index, const ImageList& list) {
    const Bitmap& image = list.images.at(static_cast<std::size_t>(index));
    // A source image larger than the list is cropped, and pixels it does not cover keep their
    // default value; an index out of range throws from at.
    Bitmap drawn{list.width, list.height, std::vector<Pixel>(static_cast<std::size_t>(list.width * list.height)),
                 "image" + std::to_string(index)};
    for (int y = 0; y < list.height && y < image.height; ++y)
        for (int x = 0; x < list.width && x < image.width; ++x)
            drawn.pixels[static_cast<std::size_t>(y * list.width + x)] = image.At(x, y);
    glyph = std::move(drawn);
}

}  // namespace tamsel::control
