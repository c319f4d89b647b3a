/*
 * Checks what typing, splitting and deleting do to blocks, marks, the caret and the undo history.
 * Sequences go through `run_steps`, where the expected undo count shows whether a keystroke joined
 * the entry before it or opened a new one. Merging depends on both time and place, so the clock
 * stands still unless a step advances it. The later tests build a fresh editor for each case and
 * look at one insertion, mostly text that contains line ends or a byte-order mark.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;

// Makes an action for `Step::act` that first lets `after_ms` pass and then types. The pointer is
// captured, not the text, so pass string literals, which last as long as the program.
auto type(const char* text, std::uint64_t after_ms = 0) {
  return [=](Editor& e, ManualClock& clock) {
    clock.advance_ms(after_ms);
    editor::type_text(e, text);
  };
}
// Adapts the editor call to the signature of `Step::act`; its result is dropped because
// `run_steps` checks the outcome.
void undo(Editor& e, ManualClock&) { editor::undo(e); }
void redo(Editor& e, ManualClock&) { editor::redo(e); }

TEST(Typing, KeystrokesMergeWithinTheWindowFromThePreviousOne) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 1});
  // The window is 1500 ms, excluding its end, and restarts with each key: "z" merges 2998 ms after
  // "x" because only 1499 ms separate it from "y". Redo closes the burst, so "v" opens a new entry
  // with no time passed, and it also empties the redo list.
  run_steps(e, clock,
            {
                {"first key", type("x"), {"axb"}, {0, 2}, 1, 0},
                {"1.499 s later merges", type("y", 1499), {"axyb"}, {0, 3}, 1, 0},
                {"window runs from the last key", type("z", 1499), {"axyzb"}, {0, 4}, 1, 0},
                {"1.5 s later does not", type("w", 1500), {"axyzwb"}, {0, 5}, 2, 0},
                {"undo takes the last burst", undo, {"axyzb"}, {0, 4}, 1, 1},
                {"undo takes the first burst", undo, {"ab"}, {0, 1}, 0, 2},
                {"redo", redo, {"axyzb"}, {0, 4}, 1, 1},
                {"typing after redo does not merge", type("v"), {"axyzvb"}, {0, 5}, 2, 0},
            });
  // A merged entry keeps the block as it stood before the first key, which is what lets one undo
  // take back the whole burst.
  EXPECT_EQ(e.history.undo[0].removed, std::vector<Block>{action("ab")});
}

TEST(Typing, MarksFollowEverySteps) {
  ManualClock clock;
  Editor e = editor_with({block(BlockKind::Action, "abcd", {bold(1, 3)}), action("ef")}, clock, {0, 3});
  using M = std::vector<std::vector<Mark>>;
  const auto enter = [](Editor& ed, ManualClock&) { editor::split_block(ed); };
  const auto backspace = [](Editor& ed, ManualClock&) { editor::delete_backward(ed); };
  // A key typed at the end of a run joins it: bold 1..3 becomes 1..4, then 1..5. The split at 5
  // falls right at the run's end, so "d" starts its block unmarked. Undo and redo must bring back
  // marks as well as text, with "ef" untouched but shifted by each split and join.
  run_steps(e, clock,
            {
                {"typing at the end of a bold run", type("X"), {"abcXd", "ef"}, {0, 4}, 1, 0,
                 M{{bold(1, 4)}, {}}},
                {"merged keystroke", type("Y", 1000), {"abcXYd", "ef"}, {0, 5}, 1, 0,
                 M{{bold(1, 5)}, {}}},
                {"enter splits the run", enter, {"abcXY", "d", "ef"}, {1, 0}, 2, 0,
                 M{{bold(1, 5)}, {}, {}}},
                {"backspace joins again", backspace, {"abcXYd", "ef"}, {0, 5}, 3, 0,
                 M{{bold(1, 5)}, {}}},
                {"undo the join", undo, {"abcXY", "d", "ef"}, {1, 0}, 2, 1, M{{bold(1, 5)}, {}, {}}},
                {"undo the split", undo, {"abcXYd", "ef"}, {0, 5}, 1, 2, M{{bold(1, 5)}, {}}},
                {"undo the burst", undo, {"abcd", "ef"}, {0, 3}, 0, 3, M{{bold(1, 3)}, {}}},
                {"redo the burst", redo, {"abcXYd", "ef"}, {0, 5}, 1, 2, M{{bold(1, 5)}, {}}},
            });
}

TEST(Typing, CaretMovesAndOtherEditsEndABurst) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 2});
  const auto move = [](std::size_t offset) {
    return [=](Editor& ed, ManualClock&) { editor::move_caret(ed, {0, offset}, false); };
  };
  const auto backspace = [](Editor& ed, ManualClock&) { editor::delete_backward(ed); };
  // No step advances the clock, so time cannot explain the new entries. The move goes to offset 3,
  // where the caret already stands, and still ends the burst.
  run_steps(e, clock,
            {
                {"type", type("c"), {"abc"}, {0, 3}, 1, 0},
                {"move away and back", move(3), {"abc"}, {0, 3}, 1, 0},
                {"type again", type("d"), {"abcd"}, {0, 4}, 2, 0},
                {"backspace", backspace, {"abc"}, {0, 3}, 3, 0},
                {"typing after a deletion", type("e"), {"abce"}, {0, 4}, 4, 0},
                {"typing elsewhere", [](Editor& ed, ManualClock&) {
                   // Writing the fields directly skips `move_caret`, so typing itself has to
                   // notice that offset 0 does not continue the "e" typed before offset 4.
                   ed.caret = ed.anchor = {0, 0};  // placed without closing the merge
                   editor::type_text(ed, "!");
                 }, {"!abce"}, {0, 1}, 5, 0},
            });
}

TEST(Typing, TypingOverASelectionAcrossBlocksIsOneStepAndTakesTheNextKeystroke) {
  ManualClock clock;
  Editor e = editor_with({action("one"), action("two"), action("three")}, clock);
  // The selection covers "ne", all of "two" and "th", so the three blocks become "o" + "X" +
  // "ree".
  select(e, {0, 1}, {2, 2});
  editor::type_text(e, "X");
  EXPECT_EQ(texts(e), std::vector<std::string>{"oXree"});
  EXPECT_EQ(e.caret, (TextPos{0, 2}));
  // The replacement stays open for merging, so "Y" joins it and one undo restores all three
  // blocks.
  editor::type_text(e, "Y");
  EXPECT_EQ(texts(e), std::vector<std::string>{"oXYree"});
  ASSERT_EQ(e.history.undo.size(), 1u);
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"one", "two", "three"}));
  // Undo restores the selection itself, not just a caret at one of its ends.
  EXPECT_EQ(e.anchor, (TextPos{0, 1}));
  EXPECT_EQ(e.caret, (TextPos{2, 2}));
}

TEST(Typing, ClosingParenthesisStepsOverInAParenthetical) {
  struct Case {
    const char* name;
    Block block;
    TextPos anchor, caret;
    std::string text;
    TextPos caret_after;
    bool recorded;
  };
  const Block beat = block(BlockKind::Parenthetical, "(beat)");
  // Stepping over needs three things at once: a parenthetical block, no selection, and a ")" right
  // after the caret. Offset 5 in "(beat)" stands before the ")", offset 6 behind it. When one of
  // them fails, the ")" is inserted like other text.
  const Case cases[] = {
      {"steps over", beat, {0, 5}, {0, 5}, "(beat)", {0, 6}, false},
      {"with a selection", beat, {0, 4}, {0, 5}, "(bea))", {0, 5}, true},
      {"another character at the caret", beat, {0, 4}, {0, 4}, "(bea)t)", {0, 5}, true},
      {"at the end", beat, {0, 6}, {0, 6}, "(beat))", {0, 7}, true},
      {"outside a parenthetical", action("(beat)"), {0, 5}, {0, 5}, "(beat))", {0, 6}, true},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({c.block}, clock);
    // With equal anchor and caret this leaves a plain caret, so one call serves every case.
    select(e, c.anchor, c.caret);
    editor::type_text(e, ")");
    EXPECT_EQ(e.script.blocks[0].text, c.text) << c.name;
    EXPECT_EQ(e.caret, c.caret_after) << c.name;
    // Stepping over moves the caret without an edit, so it must leave nothing to undo.
    EXPECT_EQ(e.history.undo.size(), c.recorded ? 1u : 0u) << c.name;
  }
}

TEST(Typing, ActionThatComesToReadAsAHeadingBecomesOne) {
  struct Case {
    Block block;
    const char* key;
    BlockKind expected;
  };
  // The full stop is what turns "INT" into a heading; "INT" alone stays action. A character block
  // keeps its kind even when its text reads "INT.".
  const Case cases[] = {
      {action("INT"), ".", BlockKind::SceneHeading},
      {action("IN"), "T", BlockKind::Action},
      {block(BlockKind::Character, "INT"), ".", BlockKind::Character},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({c.block}, clock, {0, 3});
    editor::type_text(e, c.key);
    EXPECT_EQ(e.script.blocks[0].kind, c.expected) << c.block.text << c.key;
  }
}

TEST(Typing, MarksAndPendingStyle) {
  struct Case {
    const char* name;
    std::optional<Emphasis> pending;
    std::vector<Mark> expected;
  };
  // Without a pending style the new letter widens the underline from 0..4 to 0..5. With one, the
  // underline is cut around the letter into 0..2 and 3..5, and bold and italic arrive as two
  // separate marks on 2..3.
  const Case cases[] = {
      {"inside a run takes its style", std::nullopt, {underline(0, 5)}},
      {"pending bold italic replaces the run's style",
       Emphasis{true, true, false},
       {underline(0, 2), bold(2, 3), italic(2, 3), underline(3, 5)}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(BlockKind::Action, "abcd", {underline(0, 4)})}, clock, {0, 2});
    e.pending_style = c.pending;
    editor::type_text(e, "x");
    EXPECT_EQ(e.script.blocks[0].text, "abxcd");
    auto marks = e.script.blocks[0].marks;
    // The order of marks is not part of what is tested, so they are sorted before comparing. Bold
    // needs no place in the key: of the two marks on 2..3, the one without italic comes first.
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
      return std::tie(a.start, a.end, a.emphasis.italic, a.emphasis.underline) <
             std::tie(b.start, b.end, b.emphasis.italic, b.emphasis.underline);
    });
    EXPECT_EQ(marks, c.expected) << c.name;
    EXPECT_EQ(e.pending_style, c.pending) << c.name << ": typing keeps the pending style";
  }
}

TEST(Typing, InsertLinesSplitsIntoBlocks) {
  struct Case {
    const char* name;
    std::string before;
    std::size_t caret;
    std::string text;
    std::vector<std::string> texts;
    std::vector<BlockKind> kinds;
    TextPos caret_after;
  };
  using K = BlockKind;
  // "\r\n" counts as one line end. The first line stays in the caret's block and keeps its kind;
  // later ones become action, or scene headings when they read as such. The caret ends after the
  // inserted text, before what followed it: "cY" gives offset 1. The byte-order mark is a literal
  // of its own because the hex escape would otherwise swallow the "a".
  const Case cases[] = {
      {"mixed line ends", "XY", 1, "a\r\nb\rc", {"Xa", "b", "cY"}, {K::Character, K::Action, K::Action}, {2, 1}},
      {"heading lines", "", 0, "first\nINT. HOUSE - DAY\nshe waits\nEXT. ROAD",
       {"first", "INT. HOUSE - DAY", "she waits", "EXT. ROAD"},
       {K::Character, K::SceneHeading, K::Action, K::SceneHeading}, {3, 9}},
      {"ending in a line feed", "end", 3, "more\n", {"endmore", ""}, {K::Character, K::Action}, {1, 0}},
      {"a pasted byte-order mark is not text", "XY", 1, "\xEF\xBB\xBF" "a\nb", {"Xa", "bY"},
       {K::Character, K::Action}, {1, 1}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(BlockKind::Character, c.before)}, clock, {0, c.caret});
    editor::type_text(e, c.text);
    EXPECT_EQ(texts(e), c.texts) << c.name;
    EXPECT_EQ(kinds(e), c.kinds) << c.name;
    EXPECT_EQ(e.caret, c.caret_after) << c.name;
    // However many blocks appear, one undo has to take the whole insertion back.
    ASSERT_EQ(e.history.undo.size(), 1u);
    EXPECT_EQ(e.history.undo[0].kind, EditKind::Replacement);
  }
}

TEST(Typing, InsertLinesWithoutALineEndIsAReplacementThatDoesNotMerge) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 1});
  editor::type_text(e, "x");
  // The clock has not moved and the caret is where "x" left it, yet this opens a second entry, and
  // "w" then opens a third. It merges in neither direction.
  editor::insert_lines(e, "yz");
  EXPECT_EQ(texts(e), std::vector<std::string>{"axyzb"});
  ASSERT_EQ(e.history.undo.size(), 2u);
  EXPECT_EQ(e.history.undo[1].kind, EditKind::Replacement);
  editor::type_text(e, "w");
  EXPECT_EQ(e.history.undo.size(), 3u);
}

TEST(Typing, ByteOrderMarkAloneInsertsNothing) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 1});
  editor::type_text(e, "\xEF\xBB\xBF");
  EXPECT_EQ(texts(e), std::vector<std::string>{"ab"});
  // With the mark removed nothing is left to insert, so no empty entry may reach the history.
  EXPECT_TRUE(e.history.undo.empty());
  editor::type_text(e, "\xEF\xBB\xBFx");
  EXPECT_EQ(texts(e), std::vector<std::string>{"axb"});
}

TEST(Typing, InsertLinesMovesMarksAndAlternatesWithTheirText) {
  ManualClock clock;
  Block b = block(BlockKind::Action, "abcd", {bold(1, 3)});
  // The alternates belong to the text of the whole block, so they survive only where that text
  // stays in one piece.
  b.alternates.push_back({"other", {}});
  b.alternate_at = 1;

  Editor split = editor_with({b}, clock, {0, 2});
  // Bold 1..3 covers "bc" and is cut with it: "b" is 1..2 of "abX" and "c" is 1..2 of "Ycd". The
  // inserted "X" and "Y" stay plain, although a key typed inside a run would take its style.
  editor::insert_lines(split, "X\nY");
  EXPECT_EQ(texts(split), (std::vector<std::string>{"abX", "Ycd"}));
  EXPECT_EQ(split.script.blocks[0].marks, std::vector<Mark>{bold(1, 2)});
  EXPECT_EQ(split.script.blocks[1].marks, std::vector<Mark>{bold(1, 2)});
  EXPECT_TRUE(split.script.blocks[0].alternates.empty());
  EXPECT_TRUE(split.script.blocks[1].alternates.empty());

  Editor at_end = editor_with({b}, clock, {0, 4});
  // The split falls behind the whole text, so the first block keeps its alternates and its place
  // among them.
  editor::insert_lines(at_end, "\nmore");
  EXPECT_EQ(at_end.script.blocks[0].alternates, b.alternates);
  EXPECT_EQ(at_end.script.blocks[0].alternate_at, 1u);
  EXPECT_TRUE(at_end.script.blocks[1].alternates.empty());

  Editor at_start = editor_with({b}, clock, {0, 0});
  // The old text now sits in the second block, and its alternates and marks must follow it there
  // with unchanged offsets.
  editor::insert_lines(at_start, "new\n");
  EXPECT_EQ(texts(at_start), (std::vector<std::string>{"new", "abcd"}));
  EXPECT_TRUE(at_start.script.blocks[0].alternates.empty());
  EXPECT_EQ(at_start.script.blocks[1].alternates, b.alternates);
  EXPECT_EQ(at_start.script.blocks[1].marks, std::vector<Mark>{bold(1, 3)});
}

TEST(Typing, LineBreakStaysInTheBlock) {
  ManualClock clock;
  Editor e = editor_with({block(BlockKind::Dialogue, "ab")}, clock, {0, 1});
  // The line feed becomes part of the text, whereas `type_text` given a "\n" starts a new block.
  editor::insert_line_break(e);
  EXPECT_EQ(texts(e), std::vector<std::string>{"a\nb"});
  EXPECT_EQ(e.script.blocks[0].kind, BlockKind::Dialogue);
  EXPECT_EQ(e.caret, (TextPos{0, 2}));
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Replacement);
}

}  // namespace
}  // namespace qirt
