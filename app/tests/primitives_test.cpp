/*
 * Lays out small interface pieces without a window and checks the resulting sizes, positions and
 * colours. The layout tests build an element, make a Tree from its widget and read the size or
 * Node that layout returns; the others look at an element's child count or at plain computed
 * values. In right-to-left rows the children of the Node already stand in visual order.
 */
#include "app/ui/primitives.hpp"

#include <gtest/gtest.h>

#include "app/tests/ui_support/fonts.hpp"
#include "app/ui/theme.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt {
namespace {

class Primitives : public ::testing::Test {
 protected:
  // Minimum 0 and maximum 1000 leave room for an element to take its natural size.
  gui::Size laid_out(gui::Element& element) {
    gui::Tree tree = gui::Tree::of(element.widget());
    return element->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{1000, 1000})).size;
  }
  testing::ShippedFonts fonts_;
};

TEST_F(Primitives, StableLabelKeepsItsWidthWhenSelected) {
  gui::Element off = ui::stable_label("Sepia", 12, false, gui::Color::black);
  gui::Element on = ui::stable_label("Sepia", 12, true, gui::Color::black);
  EXPECT_EQ(laid_out(off).width, laid_out(on).width);
  // A cast to pointer gives null for another type, so this tests whether the label was built as a
  // stack of layers.
  EXPECT_NE(dynamic_cast<gui::Stack*>(&off.widget()), nullptr);
  gui::Element urdu = ui::stable_label("کاغذی", 12, true, gui::Color::black);
  EXPECT_EQ(dynamic_cast<gui::Stack*>(&urdu.widget()), nullptr);  // no invisible layer
}

TEST_F(Primitives, RowsReverseForRightToLeft) {
  std::vector<gui::Element> three;
  for (float w : {10.0f, 20.0f, 30.0f}) three.push_back(gui::fixed_space(w, 5));
  gui::Element row = ui::row_from_list(true, std::move(three));
  gui::Tree tree = gui::Tree::of(row.widget());
  const gui::Node node = row->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{1000, 1000}));
  ASSERT_EQ(node.children.size(), 3u);
  // The list itself is reversed, 10, 20, 30 becoming 30, 20, 10, so child 0 is the leftmost.
  EXPECT_EQ(node.children[0].size.width, 30.0f);
  EXPECT_EQ(node.children[2].size.width, 10.0f);
  EXPECT_LT(node.children[0].position.x, node.children[2].position.x);
}

// The shared mirrored rows: reversed for right to left, `spacing` apart,
// centred across, and the filling one as wide as it is allowed.
TEST_F(Primitives, MirroredRowsCentreAndFill) {
  for (const bool rtl : {false, true}) {
    for (const bool fill : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "rtl " << rtl << ", fill " << fill);
      std::vector<gui::Element> parts;
      parts.push_back(gui::fixed_space(10, 4));
      parts.push_back(gui::fixed_space(30, 20));
      gui::Element row =
          fill ? ui::mirrored_fill_row(rtl, 6, std::move(parts)) : ui::mirrored_row(rtl, 6, std::move(parts));
      gui::Tree tree = gui::Tree::of(row.widget());
      const gui::Node node = row->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{500, 100}));
      // Without filling, 10 + 6 + 30 = 46; with it, the full 500 allowed.
      EXPECT_EQ(node.size.width, fill ? 500.0f : 46.0f);
      ASSERT_EQ(node.children.size(), 2u);
      const gui::Node& first = node.children[0];
      const gui::Node& second = node.children[1];
      EXPECT_EQ(first.size.width, rtl ? 30.0f : 10.0f);
      EXPECT_EQ(second.position.x - first.position.x, first.size.width + 6.0f);
      const gui::Node& small = rtl ? second : first;
      // The row is as high as its tallest part, not the 100 allowed: (20 - 4) / 2 = 8.
      EXPECT_EQ(small.position.y, 8.0f);  // centred beside the 20 high part
    }
  }
}

TEST_F(Primitives, SpacedPartsSplitAtDoubleSpaces) {
  gui::Element one = ui::spaced_parts_row("Ctrl K", false);
  EXPECT_EQ(one->child_elements().size(), 1u);
  gui::Element three = ui::spaced_parts_row("Shift  Ctrl  F", false);
  EXPECT_EQ(three->child_elements().size(), 3u);
}

TEST_F(Primitives, HighlightedPiecesTakeTheAccentText) {
  // The variant is shared state: 1 selects the palette compared with ui::LIGHT below, and it goes
  // back to 0 at the end.
  theme::set_palette_variant(1);
  const auto spans = ui::highlight_spans({{"Find ", false}, {"ali", true}}, gui::Color::black);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].color, gui::Color::black);
  EXPECT_EQ(spans[1].color, ui::LIGHT.accent_text);
  EXPECT_EQ(spans[1].size, 13.0f);
  theme::set_palette_variant(0);
}

TEST_F(Primitives, ThumbnailBarsByKindAndMirror) {
  // The bar's first number is 2 * 3 = 6, its left 0.1 * 100 + 4 = 14 and its width 0.5 * 100 = 50.
  // The fourth input picks height and alpha: 0 gives 2.5 and 0.72, 1 gives 2 and 0.26.
  EXPECT_EQ(ui::thumbnail_bar({0.1f, 0.5f, 2, 0, false}, 100, 3, 4), (ui::ThumbnailBar{6, 14, 50, 2.5f, 0.72f}));
  const ui::ThumbnailBar mirrored = ui::thumbnail_bar({0.1f, 0.5f, 1, 1, true}, 100, 3, 4);
  EXPECT_NEAR(mirrored.left, 44.0f, 1e-4);  // (1 - 0.1 - 0.5) * 100 + 4
  EXPECT_EQ(mirrored.height, 2.0f);
  EXPECT_EQ(mirrored.alpha, 0.26f);
  EXPECT_EQ(ui::thumbnail_bar({0, 1, 0, 2, false}, 80, 3, 0).alpha, 0.16f);
}

}  // namespace
}  // namespace qirt
