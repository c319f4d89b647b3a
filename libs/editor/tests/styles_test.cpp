/*
 * Toggles bold, italic and underline over selections and at a bare caret, and checks the marks,
 * the selection and the undo history. Over a selection, toggle_emphasis rewrites the blocks' marks
 * and records one edit. At a collapsed caret it changes only pending_style, which typing_style and
 * selection_emphasis then report and type_text gives to the new text, until a caret or selection
 * operation drops it. Offsets and mark ranges count bytes, not letters.
 */
#include <gtest/gtest.h>

#include "qirt/editor/caret.hpp"
#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;

// The three flags are bold, italic and underline, in that order.
constexpr Emphasis kBold{true, false, false};
constexpr Emphasis kItalic{false, true, false};
constexpr Emphasis kUnderline{false, false, true};
constexpr Emphasis kNone{};

Block act(std::string text, std::vector<Mark> marks = {}) {
  return block(BlockKind::Action, std::move(text), std::move(marks));
}

// Blocks without marks give an empty list, so a comparison also shows that neighbouring blocks
// were left alone.
std::vector<std::vector<Mark>> marks_of(const Editor& e) {
  std::vector<std::vector<Mark>> out;
  for (const Block& b : e.script.blocks) out.push_back(b.marks);
  return out;
}

TEST(Styles, ToggleOverASelectionSetsAllThenClearsAll) {
  // "Hello world": the first half of "world" (bytes 6..8) is bold.
  struct Step {
    const char* name;
    TextPos anchor;
    TextPos caret;
    Emphasis style;
    std::vector<Mark> marks;
  };
  // The steps share one editor, so each starts from the marks left by the one before and their
  // order matters. The last begins with italic on 0..5 and selects 3..11: italic covers only part
  // of that, so it is set, and the old and new ranges join into italic(0, 11).
  const Step steps[] = {
      {"partly bold word becomes bold", {0, 6}, {0, 11}, kBold, {bold(6, 11)}},
      {"whole bold word loses it", {0, 11}, {0, 6}, kBold, {}},
      {"bold and italic together", {0, 0}, {0, 5}, {true, true, false}, {bold(0, 5), italic(0, 5)}},
      {"italic is only partly there: set over the word", {0, 3}, {0, 11}, kItalic,
       {bold(0, 5), italic(0, 11)}},
  };
  ManualClock clock;
  Editor e = editor_with({act("Hello world", {bold(6, 8)})}, clock);
  std::size_t records = 0;
  for (const Step& s : steps) {
    select(e, s.anchor, s.caret);
    editor::toggle_emphasis(e, s.style);
    EXPECT_EQ(e.script.blocks[0].marks, s.marks) << s.name;
    // The second step selects backwards, so these two checks also show that a toggle does not swap
    // the ends.
    EXPECT_EQ(e.anchor, s.anchor) << s.name;
    EXPECT_EQ(e.caret, s.caret) << s.name;
    ASSERT_EQ(e.history.undo.size(), ++records) << s.name;
    EXPECT_EQ(e.history.undo.back().kind, EditKind::Replacement) << s.name;
  }
}

TEST(Styles, ToggleAcrossBlocksIsOneUndoStep) {
  ManualClock clock;
  // Only the three middle blocks are italic; the first and last lie outside the selection and must
  // stay unmarked.
  const std::vector<Block> blocks = {act("zero"), act("one two", {italic(0, 7)}),
                                     act("three", {italic(0, 5)}), act("four five", {italic(0, 9)}),
                                     act("six")};
  Editor e = editor_with(blocks, clock);
  select(e, {3, 4}, {1, 3});  // reversed: the caret before the anchor
  EXPECT_TRUE(editor::selection_has_style(e, kItalic));
  EXPECT_EQ(editor::selection_emphasis(e), kItalic);
  editor::toggle_emphasis(e, kItalic);
  // The selection takes block 1 from byte 3, all of block 2 and block 3 up to byte 4. Clearing it
  // cuts italic(0, 7) down to (0, 3), removes (0, 5) and leaves (4, 9) of (0, 9).
  EXPECT_EQ(marks_of(e), (std::vector<std::vector<Mark>>{{}, {italic(0, 3)}, {}, {italic(4, 9)}, {}}));
  EXPECT_EQ(e.anchor, (TextPos{3, 4}));
  EXPECT_EQ(e.caret, (TextPos{1, 3}));
  EXPECT_EQ(editor::selection_emphasis(e), kNone);
  ASSERT_EQ(e.history.undo.size(), 1u);
  ASSERT_TRUE(editor::undo(e));
  // One undo restores all three blocks, and the selection comes back with its direction.
  EXPECT_EQ(e.script.blocks, blocks);
  EXPECT_EQ(e.anchor, (TextPos{3, 4}));
  EXPECT_EQ(e.caret, (TextPos{1, 3}));
}

TEST(Styles, EmptyPartsCountAsCoveredAndStillRecordAnEdit) {
  ManualClock clock;
  Editor e = editor_with({act("ab"), act("cd")}, clock);
  // The selection crosses a block boundary but holds no characters: bytes 2..2 of "ab" and 0..0 of
  // "cd". With nothing unstyled in it, it counts as bold.
  select(e, {0, 2}, {1, 0});  // from the end of one line to the start of the next
  EXPECT_TRUE(editor::selection_has_style(e, kBold));
  const std::uint64_t revision = e.revision;
  editor::toggle_emphasis(e, kBold);  // "on" is false: clears what is not there
  EXPECT_EQ(marks_of(e), (std::vector<std::vector<Mark>>{{}, {}}));
  EXPECT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(e.revision, revision + 1);
  EXPECT_EQ(e.anchor, (TextPos{0, 2}));
}

TEST(Styles, TypingStyleIsTheCharacterBeforeTheCaret) {
  struct Case {
    const char* name;
    Block block;
    std::size_t offset;
    Emphasis style;
  };
  // In the Arabic-script case each letter takes two bytes, so offset 2 is just after the first
  // letter. In the overlapping case the last character, byte 1..2, lies in both runs and gets both
  // styles.
  const Case cases[] = {
      {"offset 0 takes the first character", act("abc", {underline(0, 1)}), 0, kUnderline},
      {"after a bold character", act("abc", {bold(0, 1)}), 1, kBold},
      {"after the run", act("abc", {bold(0, 1)}), 2, kNone},
      {"at the end of a styled text", act("abc", {italic(1, 3)}), 3, kItalic},
      {"after a two-byte letter", act("بس", {bold(0, 2)}), 2, kBold},
      {"empty block", act(""), 0, kNone},
      {"overlapping runs add", act("ab", {bold(0, 2), italic(1, 2)}), 2, {true, true, false}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({c.block}, clock, {0, c.offset});
    EXPECT_EQ(editor::typing_style(e), c.style) << c.name;
    // With no selection, selection_emphasis falls back to the style that typing would use.
    EXPECT_EQ(editor::selection_emphasis(e), c.style) << c.name;
  }
}

TEST(Styles, PendingStyleAtACollapsedCaret) {
  ManualClock clock;
  Editor e = editor_with({act("ab", {bold(0, 1)}), act("")}, clock, {0, 1});
  const std::uint64_t revision = e.revision;
  editor::toggle_emphasis(e, kBold);
  // A pending kNone is a real choice, "type without bold" after a bold letter, and differs from
  // nullopt, which means that nothing is pending.
  EXPECT_EQ(e.pending_style, kNone);
  EXPECT_EQ(editor::selection_emphasis(e), kNone);
  EXPECT_EQ(e.revision, revision);
  EXPECT_TRUE(e.history.undo.empty());
  // Twice without moving gives back the caret's own style.
  editor::toggle_emphasis(e, kBold);
  EXPECT_EQ(editor::typing_style(e), kBold);
  // This third toggle makes the pending style kNone again, so the move below has something to
  // discard.
  editor::toggle_emphasis(e, kBold);
  // A move of the caret discards it.
  editor::move_caret(e, {0, 1}, false);
  EXPECT_EQ(e.pending_style, std::nullopt);
  EXPECT_EQ(editor::typing_style(e), kBold);

  // In an empty block: italic for the next typed text, which keeps it.
  editor::move_caret(e, {1, 0}, false);
  editor::toggle_emphasis(e, kItalic);
  EXPECT_EQ(editor::selection_emphasis(e), kItalic);
  editor::type_text(e, "x");
  editor::type_text(e, "y");
  // The two letters end up under a single mark, 0..2, not one mark each.
  EXPECT_EQ(e.script.blocks[1].marks, (std::vector<Mark>{italic(0, 2)}));
  EXPECT_EQ(e.pending_style, kItalic);  // the commit leaves it
}

TEST(Styles, EveryCaretAndSelectionOperationDropsThePendingStyle) {
  struct Op {
    const char* name;
    void (*act)(Editor&);
  };
  // The first two operations leave the caret at {0, 1}, where it began, so dropping the style
  // cannot depend on the position changing.
  const Op ops[] = {
      {"move caret", [](Editor& e) { editor::move_caret(e, {0, 1}, false); }},
      {"move caret to", [](Editor& e) { editor::move_caret_to(e, 0, 1, false); }},
      {"script edge", [](Editor& e) { editor::move_caret_to_script_edge(e, true, true); }},
      {"range in block", [](Editor& e) { editor::select_range_in_block(e, 0, 0, 1); }},
      {"select all", [](Editor& e) { editor::select_all(e); }},
      {"set selection", [](Editor& e) { editor::set_selection(e, 0, 0, 0, 1); }},
  };
  for (const auto& op : ops) {
    ManualClock clock;
    Editor e = editor_with({act("ab")}, clock, {0, 1});
    editor::toggle_emphasis(e, kBold);
    // Makes sure there is a pending style to lose; without it the check after the operation would
    // prove nothing.
    ASSERT_EQ(e.pending_style, kBold) << op.name;
    op.act(e);
    EXPECT_EQ(e.pending_style, std::nullopt) << op.name;
  }
}

TEST(Styles, PositionsOutsideTheScriptAreClamped) {
  ManualClock clock;
  Editor e = editor_with({act("ab"), act("cd")}, clock);
  // The fields are written directly, since the aim is to hand toggle_emphasis positions that do
  // not exist.
  e.anchor = {0, 1};
  e.caret = {7, 40};  // past the last block
  editor::toggle_emphasis(e, kUnderline);
  // {7, 40} becomes {1, 2}, the end of the last block, so the underline covers byte 1..2 of "ab"
  // and all of "cd". The clamped caret is also written back to the editor.
  EXPECT_EQ(marks_of(e), (std::vector<std::vector<Mark>>{{underline(1, 2)}, {underline(0, 2)}}));
  EXPECT_EQ(e.caret, (TextPos{1, 2}));
  // Both ends past the script: one position, so a pending style and no edit.
  e.anchor = {9, 0};
  e.caret = {8, 0};
  editor::toggle_emphasis(e, kBold);
  EXPECT_EQ(e.history.undo.size(), 1u);
  // Both ends clamp to {1, 2}, after the "d" underlined above. Bold is added to that underline,
  // and the history keeps its single step.
  EXPECT_EQ(e.pending_style, (Emphasis{true, false, true}));

  Editor none = editor_with({act("x")}, clock);
  // With no blocks there is no position to clamp to, so the queries give no style and the toggle
  // records nothing.
  none.script.blocks.clear();
  EXPECT_EQ(editor::typing_style(none), kNone);
  EXPECT_EQ(editor::selection_emphasis(none), kNone);
  editor::toggle_emphasis(none, kBold);
  EXPECT_TRUE(none.history.undo.empty());
}

}  // namespace
}  // namespace qirt
