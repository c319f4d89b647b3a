/*
 * Covers caret jumps and selections that need no layout, and then up and down moves that start at
 * a soft wrap. The first test works on bare blocks and checks how out-of-range positions are
 * brought back into the script and which editor state a selection clears. The second typesets a
 * long block and uses the line bounds of that layout to tell on which line the caret has landed.
 */
#include "qirt/editor/caret.hpp"

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace qirt::editor {
namespace {

using testing::action;

constexpr Emphasis B{true, false, false};

TEST(Caret, JumpsAndSelectionsClampAndOrder) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("one"), action("two"), action("é!")}, clock);
  // Block 7 falls back to the last one, 2, and offset 5 to that block's length: 3 bytes, two for é
  // and one for "!".
  move_caret_to(e, 7, 5, false);
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  move_caret_to(e, 2, 1, false);  // inside the two-byte é
  EXPECT_EQ(e.caret, (TextPos{2, 0}));
  move_caret_to_script_edge(e, true, false);
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  move_caret_to_script_edge(e, false, true);
  EXPECT_EQ(e.caret, (TextPos{0, 0}));
  EXPECT_EQ(e.anchor, (TextPos{2, 3})) << "extending keeps the anchor";

  // Both values are planted to see what a selection does with them: the pending style must go, the
  // column must stay.
  e.sticky_x = 42;
  e.pending_style = B;
  // Block 9 becomes 2, and the start at 1, inside the é, moves back to 0, while the end at 2 is
  // already a boundary.
  select_range_in_block(e, 9, 1, 2);
  EXPECT_EQ(e.anchor, (TextPos{2, 0}));
  EXPECT_EQ(e.caret, (TextPos{2, 2}));
  EXPECT_FALSE(e.pending_style);
  EXPECT_EQ(e.sticky_x, 42.0f) << "selections leave the remembered column";
  select_all(e);
  EXPECT_EQ(e.anchor, (TextPos{0, 0}));
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  // The caret may lie before the anchor; the two are clamped but not swapped.
  set_selection(e, 1, 99, 0, 1);
  EXPECT_EQ(e.anchor, (TextPos{1, 3}));
  EXPECT_EQ(e.caret, (TextPos{0, 1}));

  // Positions are ordered by block first, so offset 9 in block 2 comes before offset 0 in block 4.
  EXPECT_EQ(selection_start({4, 0}, {2, 9}), (TextPos{2, 9}));
  EXPECT_EQ(selection_end({4, 0}, {2, 9}), (TextPos{4, 0}));
  EXPECT_EQ(selection_start({1, 1}, {1, 1}), (TextPos{1, 1}));
}

// An editor over the blocks with the script typeset at the built-in setup.
struct Typeset {
  testing::ManualClock clock;
  Editor editor;
  TypesetScript ts;
  explicit Typeset(std::vector<Block> blocks)
      : editor(testing::editor_with(std::move(blocks), clock)) {
    // Static, so the fonts are loaded for the first fixture only.
    static Typesetter typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                                 fonts::default_font_setup());
    ts = typeset::typeset_script(editor.script, typesetter);
  }
};

TEST(Caret, UpAndDownFromAWrappedLinesEndLeaveFromThatLine) {
  // Three lines; End leaves the caret at the wrap offset on the side of the
  // line before, where it is drawn.
  Typeset f({action("Amina stirs the pot while the radio plays an old song and the rain keeps "
                    "drumming on the tin roof, and the kettle sings on the stove while the "
                    "cat sleeps.")});
  const ShapedText& text = *f.ts.layouts[0];
  ASSERT_GE(text.line_count(), 3u);
  const auto block_offset = [&](std::size_t layout) {
    return std::size_t(f.ts.block_maps[0].to_block(layout));
  };
  const auto on_line = [&](std::size_t k) {
    // Line bounds are offsets in the layout, so the caret's block offset has to be mapped before
    // the comparison.
    const std::size_t at = f.ts.block_maps[0].to_layout(f.editor.caret.offset);
    return text.line(k).start <= at && at < text.line(k).end;  // the end is the next line's
  };

  move_caret_to(f.editor, 0, 3, false);
  move_caret_to_line_edge(f.editor, f.ts, true, false);
  ASSERT_EQ(f.editor.caret.offset, block_offset(text.line(0).end));
  const float end_x =
      locate::caret_rect_with_affinity(f.ts, 0, f.editor.caret.offset, Affinity::Upstream)->x;
  move_caret_vertically(f.editor, f.ts, true, false);
  EXPECT_TRUE(on_line(1)) << "down from the end of line 0 lands on line 1, at "
                          << f.editor.caret.offset;
  EXPECT_EQ(f.editor.sticky_x, end_x) << "the column is where the caret was drawn";

  move_caret_to(f.editor, 0, block_offset(text.line(1).start) + 2, false);
  move_caret_to_line_edge(f.editor, f.ts, true, false);
  ASSERT_EQ(f.editor.caret.offset, block_offset(text.line(1).end));
  move_caret_vertically(f.editor, f.ts, false, false);
  EXPECT_TRUE(on_line(0)) << "up from the end of line 1 lands on line 0, at "
                          << f.editor.caret.offset;
}

}  // namespace
}  // namespace qirt::editor
