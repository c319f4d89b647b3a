/*
 * Checks how toggling bold, italic or underline affects marks, selection, history and the style of
 * text typed next. With a selection the toggle edits marks: it adds the style unless all selected
 * characters already have it, and then clears it. With a bare caret it edits nothing and only sets
 * pending_style, which typing uses and a caret move drops. The tests write marks straight into the
 * blocks, so that setup adds no undo record.
 */
#include "qirt/editor/emphasis_toggle.hpp"

#include "qirt/editor/caret.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace qirt::editor {
namespace {

using testing::action;
using testing::bold;
using testing::italic;
using testing::underline;

constexpr Emphasis B{true, false, false};
constexpr Emphasis I{false, true, false};
constexpr Emphasis U{false, false, true};

TEST(EmphasisToggle, AHalfBoldWordBecomesBoldThenPlain) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("say hello now")}, clock);
  e.script.blocks[0].marks = {bold(4, 7)};
  testing::select(e, {0, 4}, {0, 9});
  // Only bytes 4 up to 7 of the selected 4 up to 9 are bold, so the style counts as off and the
  // first toggle fills the gap. The second finds the whole word bold and clears it.
  EXPECT_FALSE(selection_has_style(e, B));
  toggle_emphasis(e, B);
  EXPECT_EQ(e.script.blocks[0].marks, (std::vector<Mark>{bold(4, 9)}));
  EXPECT_TRUE(selection_emphasis(e).bold);
  toggle_emphasis(e, B);
  EXPECT_TRUE(e.script.blocks[0].marks.empty());
  EXPECT_EQ(e.anchor, (TextPos{0, 4}));
  EXPECT_EQ(e.caret, (TextPos{0, 9}));
}

TEST(EmphasisToggle, AcrossBlocksInOneUndoStepKeepingTheSelection) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("zero"), action("one two"), action("three"),
                                   action("four five")},
                                  clock);
  e.script.blocks[1].marks = {italic(0, 7)};
  e.script.blocks[2].marks = {italic(0, 5)};
  e.script.blocks[3].marks = {italic(0, 9)};
  // From the middle of block 1 to the middle of block 3, the caret before the anchor.
  testing::select(e, {3, 4}, {1, 4});
  EXPECT_TRUE(selection_has_style(e, I));
  const auto revision = e.revision;
  // The selected parts are "two", all of "three" and "four", so the marks on the outer blocks
  // shrink to what lies outside. Three blocks change, but in one commit.
  toggle_emphasis(e, I);
  EXPECT_EQ(e.script.blocks[1].marks, (std::vector<Mark>{italic(0, 4)}));
  EXPECT_TRUE(e.script.blocks[2].marks.empty());
  EXPECT_EQ(e.script.blocks[3].marks, (std::vector<Mark>{italic(4, 9)}));
  EXPECT_EQ(e.anchor, (TextPos{3, 4}));
  EXPECT_EQ(e.caret, (TextPos{1, 4}));
  EXPECT_EQ(e.revision, revision + 1);
  ASSERT_TRUE(undo(e));
  EXPECT_EQ(e.script.blocks[2].marks, (std::vector<Mark>{italic(0, 5)}));
  EXPECT_EQ(e.script.blocks[1].marks, (std::vector<Mark>{italic(0, 7)}));
}

TEST(EmphasisToggle, ASelectionOfEmptyPartsCountsAsCoveredAndStillRecords) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("ab"), action("")}, clock);
  // Neither block contributes a character, so none lacks the underline and the check holds.
  testing::select(e, {0, 2}, {1, 0});
  EXPECT_TRUE(selection_has_style(e, U));
  const auto revision = e.revision;
  toggle_emphasis(e, U);  // already "on" everywhere: cleared, which changes nothing
  EXPECT_EQ(e.revision, revision + 1);
  EXPECT_TRUE(e.script.blocks[0].marks.empty());
}

TEST(EmphasisToggle, TypingStyleFollowsTheCharacterBeforeTheCaret) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("under bold"), action("")}, clock);
  e.script.blocks[0].marks = {underline(0, 5), bold(6, 10)};
  struct Case {
    TextPos caret;
    Emphasis want;
  };
  // The character before the caret decides, not the one after it: at 6 the bold word starts, but
  // the space at byte 5 is plain. Offset 0 has nothing before it and falls back on the first
  // character.
  const Case cases[] = {
      {{0, 0}, U},          // the first character at a block's start
      {{0, 5}, U},          // after "under"
      {{0, 6}, {}},         // after the space
      {{0, 10}, B},         // after "bold"
      {{1, 0}, {}},         // an empty block
  };
  for (const Case& c : cases) {
    move_caret_to(e, c.caret.block, c.caret.offset, false);
    EXPECT_EQ(typing_style(e), c.want) << c.caret;
    EXPECT_EQ(selection_emphasis(e), c.want) << c.caret;
  }
}

TEST(EmphasisToggle, ACollapsedToggleIsThePendingStyleUntilTheCaretMoves) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("bold"), action("")}, clock);
  e.script.blocks[0].marks = {bold(0, 4)};
  move_caret_to(e, 0, 4, false);
  const auto revision = e.revision;
  // The caret follows bold text, so the first toggle asks for plain typing and leaves the marks
  // alone.
  toggle_emphasis(e, B);
  ASSERT_TRUE(e.pending_style);
  EXPECT_FALSE(e.pending_style->bold);
  EXPECT_EQ(e.revision, revision) << "no edit";
  toggle_emphasis(e, B);
  EXPECT_EQ(typing_style(e), B) << "twice returns to where it started";
  move_caret_to(e, 0, 2, false);
  EXPECT_FALSE(e.pending_style);

  move_caret_to(e, 1, 0, false);
  toggle_emphasis(e, I);
  EXPECT_EQ(typing_style(e), I);
  // The empty block has no character to take a style from, so the italic over "new" can only come
  // from the pending style.
  type_text(e, "new");
  EXPECT_EQ(e.script.blocks[1].marks, (std::vector<Mark>{italic(0, 3)}));
}

}  // namespace
}  // namespace qirt::editor
