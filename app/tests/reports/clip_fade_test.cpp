// The fade over a cut label's end.

#include <gtest/gtest.h>

#include "app/tests/view/view_harness.hpp"
#include "app/ui/style.hpp"
#include "app/view/clip_fade.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Wraps a 200 by 20 box in the clip fade and inspects the rectangles it draws. A label that fits
// must draw none. A cut one must draw a single 18-pixel gradient at its cut end, running from the
// row's fill colour at zero alpha to the same colour in full.
gui::Element label_box() {
  gui::Container c(gui::space(gui::Length::fixed(200), gui::Length::fixed(20)));
  c.width(gui::Length::fixed(200));
  return c;
}

TEST(ClipFade, OnlyACutLabelFadesAtItsCutEnd) {
  ViewHarness fitted([] { return with_clip_fade(label_box(), true, {}, false); });
  EXPECT_TRUE(fitted.draw().quads().empty());
  for (bool left : {false, true}) {
    // These flags are the same three passed to row_fill_colour below, so the fade has to end in
    // the colour of the row behind it.
    const RowState row{false, true, false};
    ViewHarness cut([&] { return with_clip_fade(label_box(), false, row, left); });
    const gui::RecordingRenderer r = cut.draw();
    ASSERT_EQ(r.quads().size(), 1u);
    const gui::RecordedQuad& q = r.quads()[0];
    EXPECT_FLOAT_EQ(q.bounds.width, 18);
    EXPECT_FLOAT_EQ(q.bounds.height, 20);
    // On the right the strip starts at 200 - 18 = 182.
    EXPECT_FLOAT_EQ(q.bounds.x, left ? 0 : 182);
    ASSERT_EQ(q.background.kind, gui::Background::Kind::Gradient);
    const gui::Color hover = style::row_fill_colour(false, true, false);
    EXPECT_EQ(q.background.gradient.stops.front().color, hover.with_alpha(0));
    EXPECT_EQ(q.background.gradient.stops.back().color, hover);
  }
}

}  // namespace
}  // namespace qirt::view
