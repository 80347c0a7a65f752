// Where a person's pointer lands on the toolbar, and the pressed look of a held button.
#include "control/toolbar_form.h"
#include "control/toolbar_painter.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

using control::ToolbarForm;

std::string NameAt(const ToolbarForm& form, int x, int y) {
    const control::Component* c = form.ComponentAt(x, y);
    return c == nullptr ? "" : std::string(c->design->name);
}

TEST(ToolbarPointer, TheTopmostShowingEnabledComponentTakesThePointer) {
    ToolbarForm form;
    const struct {
        int x, y;
        const char* name;
    } closed[] = {
        {14, 12, "SpeedButton4"}, {44, 12, "SpeedButton6"}, {75, 12, "SpeedButton7"},
        {100, 8, "SpeedButton1"}, {111, 20, "Image1"},      {92, 0, "SpeedButton1"},
        {115, 24, "Image1"},      {128, 12, ""},             {50, 60, ""},
        {201, 80, ""},            {-1, 5, ""},
    };
    for (const auto& c : closed)
        EXPECT_EQ(NameAt(form, c.x, c.y), c.name) << c.x << "," << c.y;

    form["ToolBar1"].visible = true;
    EXPECT_EQ(NameAt(form, 128, 12), "SpeedButton2");
    EXPECT_EQ(NameAt(form, 152, 12), "SpeedButton3");
    EXPECT_EQ(NameAt(form, 169, 12), "ToolButton1");
    EXPECT_EQ(NameAt(form, 184, 12), "SpeedButton5");
    EXPECT_EQ(NameAt(form, 199, 12), "ToolBar1");

    // A disabled button lets the pointer through to what lies below: here the form.
    form["SpeedButton4"].enabled = false;
    EXPECT_EQ(NameAt(form, 14, 12), "");
    const auto bounds = form.BoundsOf(form["SpeedButton3"]);
    EXPECT_EQ(bounds.left, 117 + 23);
    EXPECT_EQ(bounds.width, 25);
}

TEST(ToolbarPointer, AHeldButtonLooksLikeADownOne) {
    ToolbarForm held, down;
    held["SpeedButton7"].pressed = true;
    down["SpeedButton7"].down = true;
    std::vector<control::Pixel> a(202 * 81), b(202 * 81), plain(202 * 81);
    control::PaintToolbar(held, a.data(), 202, 81);
    control::PaintToolbar(down, b.data(), 202, 81);
    control::PaintToolbar(ToolbarForm{}, plain.data(), 202, 81);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, plain);

    // A flat button shows no frame until it is held.
    ToolbarForm flat, flatHeld;
    flat["SpeedButton1"].flat = true;
    flatHeld["SpeedButton1"].flat = true;
    flatHeld["SpeedButton1"].pressed = true;
    control::PaintToolbar(flat, a.data(), 202, 81);
    control::PaintToolbar(flatHeld, b.data(), 202, 81);
    EXPECT_NE(a[92], b[92]);  // the top-left corner of SpeedButton1's frame
}

}  // namespace
}  // namespace tamsel::test
