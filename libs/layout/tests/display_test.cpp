/*
 * Checks how a block's text becomes the text shown, and how byte offsets are carried between the
 * two. Layout offsets start 3 bytes in, after the direction mark, while marks count from the start
 * of the shown text. Where a plain shift is enough the map has no pairs; otherwise the pairs link
 * block offsets to layout offsets.
 */
#include "qirt/layout/display.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Mark bold(std::size_t start, std::size_t end) { return Mark{start, end, Emphasis{true, false, false}}; }

TEST(OffsetMapTest, IdentityMapShiftsByTheDirectionMark) {
  const OffsetMap map{{}, 3};
  EXPECT_EQ(map.to_layout(0), 3u);
  // Offsets are cut to the text before they are shifted: 5 becomes 3, then 6. Going back, anything
  // inside the mark gives 0 and anything past the end gives 3.
  EXPECT_EQ(map.to_layout(5), 6u);
  EXPECT_EQ(map.to_block(2), 0u);
  EXPECT_EQ(map.to_block(4), 1u);
  EXPECT_EQ(map.to_block(100), 3u);
}

TEST(DisplayTextTest, UpperCasingThatKeepsLengthsNeedsNoPairs) {
  const auto d = display::display_text("ext. road", {}, true, std::nullopt);
  EXPECT_EQ(d.text, "EXT. ROAD");
  EXPECT_TRUE(d.map.pairs.empty());
  EXPECT_EQ(d.map.text_len, 9u);

  const auto urdu = display::display_text("اندر۔ گھر", {}, true, std::nullopt);
  EXPECT_EQ(urdu.text, "اندر۔ گھر");
  EXPECT_TRUE(urdu.map.pairs.empty());
}

TEST(DisplayTextTest, LengtheningUpperCaseKeepsCharacterStarts) {
  const auto d = display::display_text("a\u00df", {bold(1, 3)}, true, std::nullopt);
  EXPECT_EQ(d.text, "ASS");
  // ß and SS both take two bytes, yet pairs are needed: a plain shift would send layout offset 5
  // to byte 2, inside ß. There is one pair for each character start and one for the end.
  EXPECT_EQ(d.map.pairs, (Pairs{{0, 3}, {1, 4}, {3, 6}}));
  EXPECT_EQ(d.map.to_layout(1), 4u);
  EXPECT_EQ(d.map.to_layout(2), 4u);  // inside ß maps to its start
  EXPECT_EQ(d.map.to_layout(3), 6u);
  EXPECT_EQ(d.map.to_block(5), 1u);  // between the two S: the start of ß
  EXPECT_EQ(d.map.to_block(2), 0u);
  ASSERT_EQ(d.marks.size(), 1u);
  EXPECT_EQ(d.marks[0], bold(1, 3));
}

TEST(DisplayTextTest, SuffixMapsBackToTheEndOfTheBlockText) {
  const auto d = display::display_text("ali", {}, true, std::string("(CONT'D)"));
  EXPECT_EQ(d.text, "ALI (CONT'D)");
  EXPECT_TRUE(d.map.pairs.empty());
  // ALI ends at layout offset 6 and the suffix at 15, so the loop covers the whole suffix and some
  // offsets past it.
  for (std::uint64_t layout = 6; layout < 20; ++layout) EXPECT_EQ(d.map.to_block(layout), 3u);
}

TEST(DisplayTextTest, MarksAreCutToTheTextAndNeverDropped) {
  const auto d = display::display_text("abc", {bold(1, 9), bold(7, 8)}, false, std::nullopt);
  ASSERT_EQ(d.marks.size(), 2u);
  EXPECT_EQ(d.marks[0], bold(1, 3));
  // A mark wholly past the end becomes an empty one at 3, so the count of marks stays the same.
  EXPECT_EQ(d.marks[1], bold(3, 3));
}

TEST(DisplayTextTest, EmptyUpperCasedTextIsTheIdentity) {
  const auto d = display::display_text("", {}, true, std::nullopt);
  EXPECT_EQ(d.text, "");
  EXPECT_TRUE(d.map.pairs.empty());
  EXPECT_EQ(d.map.text_len, 0u);
  EXPECT_EQ(d.map.to_layout(4), 3u);
}

TEST(DramaDisplayTextTest, LiteralsAddTextWithoutPairs) {
  const auto d = display::drama_display_text("ALI", {}, {DramaPiece::Text{0, 3}, DramaPiece::Literal{":"}});
  EXPECT_EQ(d.text, "ALI:");
  // The end of the block text stands before the literal colon, so the
  // place right after ALI maps to the end of the text, not to the I.
  EXPECT_EQ(d.map.pairs, (Pairs{{0, 3}, {1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(d.map.to_layout(3), 6u);
  EXPECT_EQ(d.map.to_block(7), 3u);
  EXPECT_EQ(d.map.to_block(6), 3u);
}

TEST(DramaDisplayTextTest, HiddenTextCollapsesOntoTheNextShownText) {
  const auto d = display::drama_display_text("abcdef", {bold(0, 6)}, {DramaPiece::Text{2, 4}});
  EXPECT_EQ(d.text, "cd");
  // Hidden a and b fall on the start of c, and e and f on the end of d. Where several block
  // offsets share a layout offset, the way back takes the last, so 3 gives 2 and 5 gives 6.
  EXPECT_EQ(d.map.pairs, (Pairs{{0, 3}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {6, 5}}));
  EXPECT_EQ(d.map.to_layout(0), 3u);
  EXPECT_EQ(d.map.to_layout(1), 3u);
  EXPECT_EQ(d.map.to_layout(2), 3u);
  EXPECT_EQ(d.map.to_block(3), 2u);
  EXPECT_EQ(d.map.to_block(5), 6u);
  ASSERT_EQ(d.marks.size(), 1u);
  EXPECT_EQ(d.marks[0], bold(0, 2));
}

TEST(DramaDisplayTextTest, RangesOffBoundariesOrReachingBackAreCutNotTrusted) {
  // "aß" has ß at 1..3; a range ending inside it stops before it.
  const auto inside = display::drama_display_text("a\u00dfb", {}, {DramaPiece::Text{0, 2}});
  EXPECT_EQ(inside.text, "a");
  // The second range lies within what is already shown, so it adds nothing; d stays hidden and the
  // text's end falls on 6.
  const auto back = display::drama_display_text("abcd", {}, {DramaPiece::Text{0, 3}, DramaPiece::Text{1, 2}});
  EXPECT_EQ(back.text, "abc");
  EXPECT_EQ(back.map.pairs.back(), (std::pair<std::uint64_t, std::uint64_t>{4, 6}));
  const auto bracketed = display::drama_display_text(
      "abcd", {}, {DramaPiece::Literal{"("}, DramaPiece::Text{0, 2}, DramaPiece::Literal{")"}});
  EXPECT_EQ(bracketed.text, "(ab)");
  // The opening bracket moves a to 4. The hidden c and d, with no shown text after them, stay at
  // 6, before the closing bracket.
  EXPECT_EQ(bracketed.map.pairs, (Pairs{{0, 4}, {1, 5}, {2, 6}, {3, 6}, {4, 6}}));
}

}  // namespace
}  // namespace qirt
