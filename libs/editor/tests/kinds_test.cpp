/*
 * Tests how blocks get and change their kind: Enter through split_block, Tab and Shift+Tab through
 * cycle_kind, and set_kind directly. Each row builds a fresh editor, performs one action and
 * compares kinds, texts and caret, with the undo history where it matters. Carets are a block
 * index and a byte offset, and many rows turn on that offset, because Enter and Tab act
 * differently at the end of a text than inside it. The last test chains the steps as a writer
 * would while typing dialogue.
 */
#include <gtest/gtest.h>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;

TEST(Kinds, EnterAtTheEndOpensTheKindThatFollows) {
  struct Case {
    K kind;
    std::string text;
    std::size_t caret;
    std::vector<K> kinds;
    std::vector<std::string> texts;
  };
  // Enter at the end normally adds an empty block of the following kind. An empty cue or shot is
  // changed into action in place instead, so those rows list one kind. Empty action has nothing to
  // fall back to and does open another block.
  const Case cases[] = {
      {K::Character, "ALI", 3, {K::Character, K::Dialogue}, {"ALI", ""}},
      {K::Dialogue, "Hello.", 6, {K::Dialogue, K::Character}, {"Hello.", ""}},
      {K::Transition, "CUT TO:", 7, {K::Transition, K::SceneHeading}, {"CUT TO:", ""}},
      {K::Lyric, "la la", 5, {K::Lyric, K::Lyric}, {"la la", ""}},
      {K::SceneHeading, "INT. ROOM", 9, {K::SceneHeading, K::Action}, {"INT. ROOM", ""}},
      {K::Action, "", 0, {K::Action, K::Action}, {"", ""}},
      {K::Parenthetical, "(beat)", 5, {K::Parenthetical, K::Dialogue}, {"(beat)", ""}},
      {K::Character, "", 0, {K::Action}, {""}},  // an empty cue turns into action
      {K::Shot, "", 0, {K::Action}, {""}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(c.kind, c.text)}, clock, {0, c.caret});
    editor::split_block(e);
    EXPECT_EQ(kinds(e), c.kinds) << c.kind << " " << c.text;
    EXPECT_EQ(texts(e), c.texts) << c.kind << " " << c.text;
    // The caret ends at the start of the last block in both situations: the new block after a
    // split, or block 0 when the kind changed in place. Either way there is exactly one Structure
    // record.
    EXPECT_EQ(e.caret, (TextPos{c.kinds.size() - 1, 0})) << c.kind << " " << c.text;
    ASSERT_EQ(e.history.undo.size(), 1u);
    EXPECT_EQ(e.history.undo[0].kind, EditKind::Structure);
  }
}

TEST(Kinds, EnterInsideTheTextSplitsTheBlock) {
  // Gives the block one of everything that a split has to hand to one half or the other: a mark
  // across the cut, note, scene number, comment and alternate wordings.
  Block b = block(K::Action, "abcdef", {bold(1, 5)});
  b.note = "note";
  b.scene_number = "4";
  b.comments.push_back({"a", "c", "", "", false});
  b.alternates.push_back({"alt", {}});
  b.alternate_at = 1;
  {
    ManualClock clock;
    Editor e = editor_with({b}, clock, {0, 3});
    editor::split_block(e);
    ASSERT_EQ(texts(e), (std::vector<std::string>{"abc", "def"}));
    const Block& first = e.script.blocks[0];
    const Block& second = e.script.blocks[1];
    // The cut at 3 divides bold 1..5 into 1..3 on the left and 3..5 on the right, which becomes
    // 0..2 once counted from the new block's start.
    EXPECT_EQ(first.marks, std::vector<Mark>{bold(1, 3)});
    EXPECT_EQ(second.marks, std::vector<Mark>{bold(0, 2)});
    EXPECT_EQ(first.note, "note");
    EXPECT_EQ(first.comments.size(), 1u);
    EXPECT_EQ(second, block(K::Action, "def", {bold(0, 2)}));  // nothing else carried
    // Neither half keeps the alternates, since they were wordings of the undivided text. The index
    // into them goes back to 0 with them, and undo has to bring both back.
    EXPECT_TRUE(first.alternates.empty());
    EXPECT_EQ(first.alternate_at, 0u);
    EXPECT_EQ(e.caret, (TextPos{1, 0}));
    ASSERT_TRUE(editor::undo(e));
    EXPECT_EQ(e.script.blocks, std::vector<Block>{b});
  }
  {
    // At the very start the whole text, its marks and its wordings move down.
    ManualClock clock;
    Editor e = editor_with({b}, clock, {0, 0});
    editor::split_block(e);
    ASSERT_EQ(texts(e), (std::vector<std::string>{"", "abcdef"}));
    EXPECT_EQ(e.script.blocks[0].note, "note");
    EXPECT_EQ(e.script.blocks[0].scene_number, "4");
    EXPECT_TRUE(e.script.blocks[0].alternates.empty());
    EXPECT_EQ(e.script.blocks[1].marks, b.marks);
    EXPECT_EQ(e.script.blocks[1].alternates, b.alternates);
    EXPECT_EQ(e.script.blocks[1].alternate_at, 1u);
  }
}

TEST(Kinds, EnterWithASelectionIsOneUndoStep) {
  struct Case {
    std::vector<Block> blocks;
    TextPos anchor, caret;
    std::vector<std::string> after;
  };
  // The selected text goes and the block splits at that point. The second row cuts from "a|bc" to
  // "xy|z" and drops the whole cue between, leaving "a" and "z". In the third the caret lies
  // before the anchor, so the ends have to be put in order first.
  const Case cases[] = {
      {{action("abcdef")}, {0, 2}, {0, 4}, {"ab", "ef"}},
      {{action("abc"), block(BlockKind::Character, "ALI"), action("xyz")}, {0, 1}, {2, 2}, {"a", "z"}},
      {{action("abc"), action("xyz")}, {1, 3}, {0, 1}, {"a", ""}},  // reversed, to the end
  };
  for (const Case& c : cases) {
    ManualClock clock;
    Editor e = editor_with(c.blocks, clock);
    select(e, c.anchor, c.caret);
    editor::split_block(e);
    EXPECT_EQ(texts(e), c.after);
    ASSERT_EQ(e.history.undo.size(), 1u);
    const Script split = e.script;
    ASSERT_TRUE(editor::undo(e));
    EXPECT_EQ(e.script.blocks, c.blocks);
    // Undo restores anchor and caret in their original roles, so a selection made backwards comes
    // back backwards.
    EXPECT_EQ(e.selection(), (Selection{c.anchor, c.caret}));
    ASSERT_TRUE(editor::redo(e));
    EXPECT_EQ(e.script.blocks, split.blocks);
  }
}

TEST(Kinds, TabAndShiftTab) {
  struct Case {
    K kind;
    std::string text;
    std::size_t caret;
    bool back;
    std::vector<K> kinds;
    std::vector<std::string> texts;
    TextPos caret_after;
  };
  // Tab at the end of a dialogue with text opens a new parenthetical with the caret between its
  // brackets. Inside the text, or in an empty dialogue, it converts the block instead. Shift+Tab
  // converts even at the end. Wrapping moves the caret one to the right, as from 2 to 3 in the
  // last row; unwrapping "(x)" with the caret at 3 must land at 1, the end of "x".
  const Case cases[] = {
      {K::Dialogue, "Hi", 2, false, {K::Dialogue, K::Parenthetical}, {"Hi", "()"}, {1, 1}},
      {K::Dialogue, "Hi", 1, false, {K::Parenthetical}, {"(Hi)"}, {0, 2}},
      {K::Dialogue, "", 0, false, {K::Parenthetical}, {"()"}, {0, 1}},
      {K::Action, "x", 1, false, {K::Character}, {"x"}, {0, 1}},
      {K::Character, "x", 1, false, {K::Transition}, {"x"}, {0, 1}},
      {K::Parenthetical, "(x)", 3, false, {K::Dialogue}, {"x"}, {0, 1}},
      {K::Action, "x", 1, true, {K::Transition}, {"x"}, {0, 1}},
      {K::Transition, "x", 1, true, {K::Character}, {"x"}, {0, 1}},
      {K::Character, "x", 1, true, {K::Action}, {"x"}, {0, 1}},
      {K::Dialogue, "Hi", 2, true, {K::Parenthetical}, {"(Hi)"}, {0, 3}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(c.kind, c.text)}, clock, {0, c.caret});
    editor::cycle_kind(e, c.back);
    EXPECT_EQ(kinds(e), c.kinds) << c.kind << " back=" << c.back;
    EXPECT_EQ(texts(e), c.texts) << c.kind << " back=" << c.back;
    EXPECT_EQ(e.caret, c.caret_after) << c.kind << " back=" << c.back;
  }
}

TEST(Kinds, TheThreeKindTablesInFull) {
  // Per kind: after Enter at the end of a text, Tab, Shift+Tab. Tab is pressed
  // inside the text, where a dialogue changes kind rather than opening a block.
  struct Row {
    K kind;
    K enter;
    K tab;
    K shift_tab;
  };
  // Tab goes round Action, Character, Transition and back to Action, and Shift+Tab goes round the
  // other way. Dialogue and Parenthetical swap with each other in both directions. The remaining
  // kinds go to Action with either key, so for them Shift+Tab does not reverse Tab.
  const Row rows[] = {
      {K::SceneHeading, K::Action, K::Action, K::Action},
      {K::Action, K::Action, K::Character, K::Transition},
      {K::Character, K::Dialogue, K::Transition, K::Action},
      {K::Parenthetical, K::Dialogue, K::Dialogue, K::Dialogue},
      {K::Dialogue, K::Character, K::Parenthetical, K::Parenthetical},
      {K::Transition, K::SceneHeading, K::Action, K::Character},
      {K::Shot, K::Action, K::Action, K::Action},
      {K::Centered, K::Action, K::Action, K::Action},
      {K::Lyric, K::Lyric, K::Action, K::Action},
  };
  for (const Row& r : rows) {
    ManualClock clock;
    Editor enter = editor_with({block(r.kind, "ab")}, clock, {0, 2});
    editor::split_block(enter);
    EXPECT_EQ(kinds(enter), (std::vector<K>{r.kind, r.enter})) << r.kind;
    // Caret 1 is inside "ab". At 2 the dialogue row would open a second block and the single
    // expected kind would not match.
    Editor tab = editor_with({block(r.kind, "ab")}, clock, {0, 1});
    editor::cycle_kind(tab, false);
    EXPECT_EQ(kinds(tab), std::vector<K>{r.tab}) << r.kind;
    Editor back = editor_with({block(r.kind, "ab")}, clock, {0, 1});
    editor::cycle_kind(back, true);
    EXPECT_EQ(kinds(back), std::vector<K>{r.shift_tab}) << r.kind;
  }
}

TEST(Kinds, SetKindWrapsAndUnwrapsParentheticals) {
  struct Case {
    Block block;
    std::size_t caret;
    K kind;
    std::string text;
    std::vector<Mark> marks;
    std::size_t caret_after;
    bool recorded;
  };
  // Brackets belong to the text of a parenthetical, so changing kind edits the text and shifts
  // marks and caret by one: bold 1..5 in "(beat)" becomes 0..4 in "beat". A lone "(" has no
  // closing partner and stays. With "()" and the caret at 0 there is nothing to subtract, so it
  // stays at 0.
  const Case cases[] = {
      {block(K::Parenthetical, "(beat)", {bold(1, 5)}), 2, K::Dialogue, "beat", {bold(0, 4)}, 1, true},
      {block(K::Dialogue, "beat", {bold(0, 4)}), 1, K::Parenthetical, "(beat)", {bold(1, 5)}, 2, true},
      {block(K::Parenthetical, "(", {}), 1, K::Action, "(", {}, 1, true},  // not wrapped
      {block(K::Parenthetical, "()", {}), 0, K::Action, "", {}, 0, true},
      {block(K::Action, "x", {}), 1, K::Action, "x", {}, 1, false},       // same kind
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({c.block}, clock, {0, c.caret});
    editor::set_kind(e, c.kind);
    EXPECT_EQ(e.script.blocks[0].kind, c.kind) << c.block.text;
    EXPECT_EQ(e.script.blocks[0].text, c.text) << c.block.text;
    EXPECT_EQ(e.script.blocks[0].marks, c.marks) << c.block.text;
    EXPECT_EQ(e.caret, (TextPos{0, c.caret_after})) << c.block.text;
    // Choosing the kind a block already has must leave no undo step and no new revision.
    EXPECT_EQ(e.history.undo.size(), c.recorded ? 1u : 0u) << c.block.text;
    EXPECT_EQ(e.revision, c.recorded ? 1u : 0u) << c.block.text;
  }
}

TEST(Kinds, CueDialogueCueSequence) {
  ManualClock clock;
  Editor e = editor_with({block(K::Character, "ALI")}, clock, {0, 3});
  const auto enter = [](Editor& ed, ManualClock&) { editor::split_block(ed); };
  // One editor runs through all the steps, so each starts from the caret the previous one left.
  // The last Enter leaves the same three texts because it turns the empty cue into action without
  // adding a block; the kinds are therefore checked after the run.
  run_steps(e, clock,
            {
                {"enter after the cue", enter, {"ALI", ""}, {1, 0}, 1, 0},
                {"type the line", [](Editor& ed, ManualClock&) { editor::type_text(ed, "Go."); },
                 {"ALI", "Go."}, {1, 3}, 2, 0},
                {"enter after dialogue", enter, {"ALI", "Go.", ""}, {2, 0}, 3, 0},
                {"enter on the empty cue", enter, {"ALI", "Go.", ""}, {2, 0}, 4, 0},
            });
  EXPECT_EQ(kinds(e), (std::vector<K>{K::Character, K::Dialogue, K::Action}));
}

}  // namespace
}  // namespace qirt
