/*
 * Checks tooltips and the icon buttons built with them. The label and shortcut texts are tested as
 * plain strings; everything else is laid out in a ViewHarness, where moving the pointer over an
 * element opens its bubble as an overlay. A bubble therefore has to be brought up with a move
 * before its bounds or its text can be read. Left-to-right and right-to-left layouts are compared
 * by the order of the drawn parts.
 */
#include <gtest/gtest.h>

#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(Tooltip, LabelLosesEveryTrailingEllipsis) {
  // Ellipses are taken off the end until none is left, so a label made only of them becomes empty;
  // one in the middle stays.
  struct Case { const char* label; const char* shown; } cases[] = {
      {"Scene note…", "Scene note"}, {"Scene note……", "Scene note"}, {"……", ""},
      {"Go… to page", "Go… to page"}, {"Plain", "Plain"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(tooltip_label(c.label), c.shown) << c.label;
  EXPECT_EQ(ctrl_hint("B"), "Ctrl B");
  EXPECT_EQ(ctrl_hint("⇧H"), "Ctrl ⇧H") << "the key signs as the keys show them";
  EXPECT_EQ(ctrl_hint("⌥["), "Ctrl ⌥[");
  EXPECT_EQ(ctrl_hint("↩"), "Ctrl ↩");
}

// An element 40 px square at `at`, with a bubble below.
gui::Element target(bool rtl, gui::Point at, std::optional<std::string_view> shortcut) {
  // The label ends in an ellipsis on purpose: the tests look for "Italic", so they also check that
  // the bubble drops it.
  gui::Element tip = with_tooltip(rtl, gui::fixed_space(40, 40), "Italic…", shortcut, TooltipPosition::Bottom);
  gui::Container placed(std::move(tip));
  // Padding above and to the left puts the square at the wanted point, the same in both
  // directions.
  placed.padding(gui::Padding{at.y, 0, 0, at.x});
  return placed;
}

TEST(Tooltip, BubbleShowsLabelAndBadgeMirrored) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return target(rtl, {100, 100}, "I"); });
    EXPECT_FALSE(h.has_overlay());
    // The middle of the square, which spans 100 to 140 both ways.
    h.move({120, 120});
    ASSERT_TRUE(h.has_overlay());
    EXPECT_FLOAT_EQ(h.overlay_bounds().y, 140 + 6) << "6 px below the element";
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* label = r.paragraph("Italic");
    const gui::RecordedParagraph* badge = r.paragraph("Ctrl I");
    ASSERT_TRUE(label && badge);
    // The badge follows the label in reading order, so it lies to the left only in a right-to-left
    // layout.
    EXPECT_EQ(rtl, badge->origin.x < label->origin.x);
  }
  ViewHarness bare([] { return target(false, {100, 100}, std::nullopt); });
  bare.move({120, 120});
  gui::RecordingRenderer r = bare.draw();
  // Without a shortcut the label is the only text, with no empty badge beside it.
  ASSERT_EQ(r.paragraphs().size(), 1u);
  EXPECT_EQ(r.paragraphs()[0].text, "Italic");
}

TEST(Tooltip, BubbleAtTheWindowEdgeStaysInside) {
  // The square fills the bottom right corner, from 560, 360 to 600, 400. A bubble 6 below it would
  // start at 406, outside the window, so it has to be placed elsewhere.
  ViewHarness h([] { return target(false, {560, 360}, "I"); }, {600, 400});
  h.move({580, 380});
  ASSERT_TRUE(h.has_overlay());
  const gui::Rectangle b = h.overlay_bounds();
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  EXPECT_LE(b.right(), 600);
  EXPECT_LE(b.bottom(), 400);
}

TEST(RailButton, HintLayerLeavesTheClickAndMirrors) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] {
      return rail_button(rtl, icons::plus(), "New script", "Ctrl N", false, Message(MessageTag::CloseOverlays));
    }, {300, 100});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* hint = r.paragraph("Ctrl N");
    const gui::RecordedParagraph* label = r.paragraph("New script");
    ASSERT_TRUE(hint && label);
    ASSERT_EQ(r.svgs().size(), 1u);
    const float icon_x = r.svgs()[0].bounds.x;
    if (rtl) {
      EXPECT_GT(icon_x, label->origin.x);
      // The button is drawn in a window 300 wide, so 30 and 270 mark its two ends; the hint sits
      // at the end opposite the icon.
      EXPECT_LT(hint->ink.x, 30);
    } else {
      EXPECT_LT(icon_x, label->origin.x);
      EXPECT_GT(hint->ink.right(), 270);
    }
    // The hint is drawn over the button, and a click on it must still reach the button, exactly
    // once.
    h.click(hint->ink.center());  // right over the hint
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(MessageTag::CloseOverlays));
  }
}

TEST(IconChip, MarkAndTooltipFollowTheSelection) {
  for (bool selected : {false, true}) {
    ViewHarness h([selected] {
      return icon_chip(false, "Sara", selected, "Add name", "Remove name", Message(MessageTag::CloseOverlays));
    });
    EXPECT_FLOAT_EQ(h.layout().size.height, 26);
    h.move({10, 13});
    gui::RecordingRenderer r = h.draw();
    // The tooltip names what a click would do, so a selected chip offers removal.
    EXPECT_TRUE(r.paragraph(selected ? "Remove name" : "Add name"));
    EXPECT_FALSE(r.paragraph(selected ? "Add name" : "Remove name"));
    // Press and release carry no position; they act where the earlier move left the pointer.
    h.press(), h.release();
    EXPECT_EQ(h.messages.size(), 1u);
  }
}

TEST(IconButtons, SizesAndPaddings) {
  // Each side is the icon plus its padding on both sides, as in 18 + 2 * 7 = 32 for size 0. A size
  // beyond the known ones, here 9, is treated like 2.
  struct Case { std::uint8_t size; float side; } cases[] = {{0, 18 + 14}, {1, 16 + 12}, {2, 15 + 10}, {9, 15 + 10}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return sized_icon_button(icons::cross(), c.size, Message(MessageTag::CloseOverlays)); });
    EXPECT_FLOAT_EQ(h.layout().size.width, c.side);
    EXPECT_FLOAT_EQ(h.layout().size.height, c.side);
  }
  ViewHarness row([] { return row_icon_button(false, icons::plus(), "Rename", Message(MessageTag::CloseOverlays)); });
  EXPECT_FLOAT_EQ(row.layout().size.width, 15 + 8);
  ViewHarness seg([] { return icon_button_with_tooltip(false, icons::plus(), "Add", true, Message(MessageTag::CloseOverlays)); });
  EXPECT_FLOAT_EQ(seg.layout().size.width, 15 + 10);
}

}  // namespace
}  // namespace qirt::view
