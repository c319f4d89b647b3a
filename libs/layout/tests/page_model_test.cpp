/*
 * Checks the fixed geometry of screenplay blocks, its mirroring for right-to-left text, the text
 * that stands for a page's number and which display items hold text. The geometry cases compare
 * BlockGeometry::screenplay with literal points, and the mirroring test feeds the same geometry to
 * mirrored_x with the page's width, so a changed indent can show up in both.
 */
#include "qirt/layout/page_model.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

TEST(BlockGeometryTest, ScreenplayAndDualColumns) {
  struct Case {
    BlockKind kind;
    // 0 and 1 are the two sides of a dual pair; 2 is an ordinary block across the full width.
    std::uint8_t column;
    BlockGeometry expected;
  };
  const Case cases[] = {
      {BlockKind::Character, 2, {266.4f, 237.6f, 1, LineAlign::Start}},
      {BlockKind::Transition, 2, {108, 432, 1, LineAlign::End}},
      {BlockKind::Centered, 2, {108, 432, 1, LineAlign::Center}},
      {BlockKind::Character, 0, {172.8f, 144, 1, LineAlign::Start}},
      {BlockKind::Character, 1, {396, 144, 1, LineAlign::Start}},
      {BlockKind::Parenthetical, 1, {360, 158.4f, 0, LineAlign::Start}},
      {BlockKind::Dialogue, 3, {331.2f, 208.8f, 0, LineAlign::Start}},  // bit 0 set: right
      {BlockKind::Transition, 0, {108, 208.8f, 1, LineAlign::Start}},   // never End in a column
  };
  for (const auto& c : cases) {
    const auto g = BlockGeometry::screenplay(c.kind, c.column);
    EXPECT_NEAR(g.x, c.expected.x, 1e-3) << c.kind << " column " << int(c.column);
    EXPECT_NEAR(g.width, c.expected.width, 1e-3) << c.kind;
    EXPECT_EQ(g.lines_before, c.expected.lines_before) << c.kind;
    EXPECT_EQ(g.align, c.expected.align) << c.kind;
  }
}

TEST(BlockGeometryTest, RightToLeftBlocksStandMirrored) {
  const auto letter = page_size(Paper::UsLetter);
  const auto a4 = page_size(Paper::A4);
  const auto action = BlockGeometry::screenplay(BlockKind::Action, 2);
  // Mirroring keeps the width and swaps the margins: 612 - 108 - 432 = 72 on Letter, 595 - 540 =
  // 55 on A4.
  EXPECT_EQ(mirrored_x(letter.width, action.x, action.width), 72.0f);
  EXPECT_EQ(mirrored_x(a4.width, action.x, action.width), 55.0f);
  const auto cue = BlockGeometry::screenplay(BlockKind::Character, 2);
  EXPECT_NEAR(mirrored_x(letter.width, cue.x, cue.width), 108.0f, 1e-3);
  const auto paren = BlockGeometry::screenplay(BlockKind::Parenthetical, 2);
  EXPECT_NEAR(mirrored_x(letter.width, paren.x, paren.width), 216.0f, 1e-3);
  const auto right = BlockGeometry::screenplay(BlockKind::Dialogue, 1);
  EXPECT_NEAR(mirrored_x(letter.width, right.x, right.width), 612 - 331.2f - 208.8f, 1e-3);
}

TEST(PageTest, LabelTextIsTheLabelOrTheNumber) {
  Page numbered;
  numbered.number = 12;
  EXPECT_EQ(Page::label_text(numbered), "12");
  // The number is still 12 here; a label that is set wins over it.
  numbered.label = "12A";
  EXPECT_EQ(Page::label_text(numbered), "12A");
}

TEST(DisplayItemKindTest, TextItemsAreTextAndContinuedCue) {
  // Walks the raw values 0 to 9, so a kind classed wrongly is reported by its number.
  for (unsigned k = 0; k < 10; ++k) {
    const auto kind = static_cast<DisplayItemKind>(k);
    EXPECT_EQ(is_text_item(kind), kind == DisplayItemKind::Text || kind == DisplayItemKind::ContinuedCue) << k;
  }
}

}  // namespace
}  // namespace qirt
