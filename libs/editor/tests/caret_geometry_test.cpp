/*
 * Checks caret moves that depend on where text is drawn: steps to the left and right, up and down,
 * line edges and clicks at a point. A fixture builds an editor over a few blocks and typesets its
 * script once, and the moves then read that layout while changing the editor's caret, anchor and
 * remembered column. Since the layout is not refreshed, the tests move and select but do not edit
 * text. Expected positions are pairs of block index and byte offset.
 */
#include "qirt/editor/caret.hpp"

#include "qirt/core/text.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace qirt::editor {
namespace {

using testing::block;

// The fonts are loaded on the first call and then shared by all the tests here.
Typesetter& typesetter() {
  static Typesetter t(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                      fonts::default_font_setup());
  return t;
}

// The clock is declared ahead of the editor because members are built in that order and the editor
// is built with it.
struct Fixture {
  testing::ManualClock clock;
  Editor editor;
  TypesetScript ts;
  explicit Fixture(std::vector<Block> blocks, Language language = Language::Bilingual)
      : editor(testing::editor_with(std::move(blocks), clock)) {
    // The language has to be set before typesetting, which reads the script as it is at that
    // moment.
    editor.script.settings.language = language;
    ts = typeset::typeset_script(editor.script, typesetter());
  }
};

Block action(std::string text) { return block(BlockKind::Action, std::move(text)); }

TEST(CaretGeometry, RightThroughMixedBlocksVisitsEveryPositionOnce) {
  Fixture f({action("She says کل صبح and smiles at the long grey sea that waits beyond "
                    "the harbour wall."),
             block(BlockKind::Dialogue, "میں کل صبح Karachi جاؤں گی"), action("End.")});
  // Collects every character boundary of every block, including the offset after the last
  // character, which is inserted before the loop breaks.
  std::set<TextPos> all;
  for (std::size_t b = 0; b < f.editor.script.blocks.size(); ++b)
    for (std::size_t at = 0;; at = text::next_char(f.editor.script.blocks[b].text, at)) {
      all.insert({b, at});
      if (at >= f.editor.script.blocks[b].text.size()) break;
    }
  // Right on the first (left-to-right) block, then across into the Urdu one,
  // where moving forward is Left.
  std::vector<TextPos> seen{f.editor.caret};
  // The bound stops the test if the caret should ever go round in circles.
  for (int step = 0; step < 400; ++step) {
    // In a right-to-left block this is false, so the move goes to the left, which is forward in
    // its text.
    const bool right = !f.editor.script.blocks[f.editor.caret.block].is_rtl(Language::Bilingual);
    const TextPos before = f.editor.caret;
    // At a soft wrap a move can leave the caret's offset alone and change only its side. Comparing
    // the caret by itself would take that for the script's end.
    const auto cache = f.editor.visual_cache;
    move_caret_visually(f.editor, f.ts, right, CaretUnit::Grapheme, false);
    if (f.editor.caret == before && f.editor.visual_cache == cache) break;  // the script's end
    if (f.editor.caret != seen.back()) seen.push_back(f.editor.caret);  // a wrap keeps the offset
  }
  const std::set<TextPos> visited(seen.begin(), seen.end());
  // The set drops repeats, so equal sizes mean that no position came up twice; the next check
  // shows that none was missed.
  EXPECT_EQ(visited.size(), seen.size()) << "a position visited twice";
  EXPECT_EQ(visited, all);
}

TEST(CaretGeometry, AtASoftWrapTheCaretStaysAndChangesSides) {
  Fixture f({action("Amina stirs the pot while the radio plays an old song and the rain keeps "
                    "drumming on the tin roof.")});
  const ShapedText& text = *f.ts.layouts[0];
  ASSERT_GE(text.line_count(), 2u);
  // Line starts are offsets in the shaped text and must be mapped back before they can be compared
  // with a caret offset.
  const std::size_t wrap = std::size_t(f.ts.block_maps[0].to_block(text.line(1).start));
  // Every character here takes one byte, so wrap - 1 is a character boundary, one step before the
  // wrap.
  move_caret_to(f.editor, 0, wrap - 1, false);
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, wrap}));
  ASSERT_TRUE(f.editor.visual_cache);
  EXPECT_TRUE(f.editor.visual_cache->second) << "upstream: the end of the first line";
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, wrap})) << "the same offset, on the next line";
  ASSERT_TRUE(f.editor.visual_cache);
  EXPECT_FALSE(f.editor.visual_cache->second);
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, wrap + 1}));
}

// With "bc" selected, a plain move goes to the selection's edge, 1 to the left or 3 to the right,
// without a further step. When extending, the caret goes from 3 to 2 and the anchor stays.
TEST(CaretGeometry, SelectionsCollapseToTheSideOfTheMove) {
  Fixture f({action("abc")});
  set_selection(f.editor, 0, 1, 0, 3);
  move_caret_visually(f.editor, f.ts, false, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 1}));
  EXPECT_EQ(f.editor.anchor, (TextPos{0, 1}));
  set_selection(f.editor, 0, 1, 0, 3);
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 3}));
  set_selection(f.editor, 0, 1, 0, 3);
  move_caret_visually(f.editor, f.ts, false, CaretUnit::Grapheme, true);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 2}));
  EXPECT_EQ(f.editor.anchor, (TextPos{0, 1}));
}

// Crossing from one block to the next takes a single move, from the end of one to the start of the
// other. At either end of the script the caret stays where it is.
TEST(CaretGeometry, BlockEdgesAndScriptEnds) {
  Fixture f({action("ab"), action("cd")});
  move_caret_to(f.editor, 0, 2, false);
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{1, 0}));
  move_caret_visually(f.editor, f.ts, false, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 2}));
  move_caret_to(f.editor, 0, 0, false);
  move_caret_visually(f.editor, f.ts, false, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 0}));
  move_caret_to(f.editor, 1, 2, false);
  move_caret_visually(f.editor, f.ts, true, CaretUnit::Grapheme, false);
  EXPECT_EQ(f.editor.caret, (TextPos{1, 2}));

  move_caret_vertically(f.editor, f.ts, true, false);
  EXPECT_EQ(f.editor.caret, (TextPos{1, 2})) << "down from the last line: the script's end";
  move_caret_to(f.editor, 0, 1, false);
  move_caret_vertically(f.editor, f.ts, false, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 0})) << "up from the first line: its start";
}

TEST(CaretGeometry, VerticalMovesKeepTheirColumnAcrossShortLines) {
  Fixture f({action("A long first line of action text."), action("Short."),
             action("Another long line of action text.")});
  // The middle block has 6 bytes, so column 20 does not exist there. The caret goes to its end,
  // while the remembered x brings it back to 20 in the third block.
  move_caret_to(f.editor, 0, 20, false);
  move_caret_vertically(f.editor, f.ts, true, false);
  EXPECT_EQ(f.editor.caret, (TextPos{1, 6})) << "the short line's end";
  move_caret_vertically(f.editor, f.ts, true, false);
  EXPECT_EQ(f.editor.caret, (TextPos{2, 20})) << "back in the first column";
  const auto rect = locate::caret_rect(f.ts, 0, 3);
  // The point is the drawn caret of offset 3, two units below its top so that it falls inside the
  // line.
  place_caret_at_point(f.editor, f.ts, rect->page, rect->x, rect->top + 2, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 3}));
  EXPECT_FALSE(f.editor.sticky_x) << "a click forgets the column";
}

TEST(CaretGeometry, HomeAndEndOnEnglishAndUrduLines) {
  Fixture f({action("Hello there"), action("مکان کے اندر")});
  move_caret_to(f.editor, 0, 4, false);
  move_caret_to_line_edge(f.editor, f.ts, true, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 11}));
  move_caret_to_line_edge(f.editor, f.ts, false, false);
  EXPECT_EQ(f.editor.caret, (TextPos{0, 0}));
  // The first Urdu letter takes two bytes, so offset 2 lies between characters.
  move_caret_to(f.editor, 1, 2, false);
  move_caret_to_line_edge(f.editor, f.ts, true, false);
  const std::size_t end = f.editor.script.blocks[1].text.size();
  EXPECT_EQ(f.editor.caret, (TextPos{1, end})) << "the logical end, at the line's left edge";
  // In the right-to-left line the end of the text is drawn to the left of its start, hence the
  // smaller x.
  const auto at_end = locate::caret_rect(f.ts, 1, end), at_start = locate::caret_rect(f.ts, 1, 0);
  EXPECT_LT(at_end->x, at_start->x);
}

TEST(CaretGeometry, WordAndBlockSelectionAtAPoint) {
  Fixture f({action("Amina stirs the pot")});
  // Offset 7 lies inside "stirs", which takes bytes 6 to 11, so a click there has to widen in both
  // directions.
  const auto rect = locate::caret_rect(f.ts, 0, 7);
  select_word_at_point(f.editor, f.ts, rect->page, rect->x, rect->top + 2);
  EXPECT_EQ(f.editor.anchor, (TextPos{0, 6}));
  EXPECT_EQ(f.editor.caret, (TextPos{0, 11}));
  select_block_at_point(f.editor, f.ts, rect->page, rect->x, rect->top + 2);
  EXPECT_EQ(f.editor.anchor, (TextPos{0, 0}));
  EXPECT_EQ(f.editor.caret, (TextPos{0, 19}));
}

}  // namespace
}  // namespace qirt::editor
