/*
 * Pins down what edits have in common: how a commit places the caret, marks revisions, passes on
 * page locks and fills the undo list, and how undo, redo and cached statistics follow from it. The
 * revision number ties these together: an applied commit, undo or redo raises it by one, a refused
 * one leaves it, and the caches and the saved state are judged by it. Positions are {block, byte
 * offset}. The text "aéb" recurs because é fills bytes 1 and 2, which makes offset 2 a place
 * inside a character.
 */
#include "qirt/editor/editor.hpp"

#include <gtest/gtest.h>

#include "qirt/editor/find.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/editor/title.hpp"
#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;

Block locked(std::string text, std::string label, bool continued = false) {
  Block b = action(std::move(text));
  b.page_lock = PageLock{std::move(label), continued};
  return b;
}

std::vector<std::optional<std::string>> lock_labels(const Editor& e) {
  std::vector<std::optional<std::string>> out;
  for (const Block& b : e.script.blocks)
    out.push_back(b.page_lock ? std::optional(b.page_lock->label) : std::nullopt);
  return out;
}

// The caret needs a block to stand in, so construction supplies one heading. That does not count
// as an edit, hence revision 0 and nothing to undo.
TEST(Editor, NewEditorGivesAnEmptyScriptOneHeading) {
  Editor e{Script{}};
  ASSERT_EQ(e.script.blocks.size(), 1u);
  EXPECT_EQ(e.script.blocks[0], Block::make(BlockKind::SceneHeading));
  EXPECT_EQ(e.caret, (TextPos{0, 0}));
  EXPECT_EQ(e.revision, 0u);
  EXPECT_TRUE(e.history.undo.empty());
  EXPECT_FALSE(e.history.merge_open);
}

TEST(Editor, OperationsOnAScriptWithoutBlocksChangeNothing) {
  // The editor never leaves its script without blocks, but a caller that
  // empties the list by hand gets no edit and no read past the list.
  struct Op {
    const char* name;
    void (*act)(Editor&);
  };
  const Op ops[] = {
      {"delete selection", [](Editor& e) { editor::delete_selection(e); }},
      {"replace in block", [](Editor& e) { editor::replace_in_block(e, 0, 0, 0, "x"); }},
      {"type", [](Editor& e) { editor::type_text(e, "x"); }},
      {"type )", [](Editor& e) { editor::type_text(e, ")"); }},
      {"line break", [](Editor& e) { editor::insert_line_break(e); }},
      {"insert at caret", [](Editor& e) { editor::insert_at_caret(e, "x", EditKind::Typing); }},
      {"insert lines", [](Editor& e) { editor::insert_lines(e, "a\nb"); }},
      {"enter", [](Editor& e) { editor::split_block(e); }},
      {"tab", [](Editor& e) { editor::cycle_kind(e, false); }},
      {"shift tab", [](Editor& e) { editor::cycle_kind(e, true); }},
      {"set kind", [](Editor& e) { editor::set_kind(e, BlockKind::Dialogue); }},
      {"backspace", [](Editor& e) { editor::delete_backward(e); }},
      {"delete", [](Editor& e) { editor::delete_forward(e); }},
      {"ctrl backspace", [](Editor& e) { editor::delete_word_backward(e); }},
      {"delete range", [](Editor& e) { editor::delete_range_in_block(e, 0, 0, 1); }},
      {"cut", [](Editor& e) { editor::cut_selection(e); }},
      {"dual dialogue", [](Editor& e) { structure::toggle_dual_dialogue(e); }},
      {"rename", [](Editor& e) { editor_find::rename_character(e, "a", "b"); }},
      {"replace all", [](Editor& e) { editor_find::replace_matches(e, {{0, 0, 0}}, "b"); }},
  };
  for (const auto& op : ops) {
    ManualClock clock;
    Editor e = editor_with({action("x")}, clock);
    // Emptying the list directly leaves the caret naming a block that is gone, which is the state
    // each operation has to cope with. Every row gets a new editor, so one operation cannot hide
    // the effect of another.
    e.script.blocks.clear();
    e.anchor = {0, 1};  // a selection, for the operations that remove one
    op.act(e);
    EXPECT_TRUE(e.script.blocks.empty()) << op.name;
    EXPECT_TRUE(e.history.undo.empty()) << op.name;
  }
  ManualClock clock;
  Editor e = editor_with({action("x")}, clock);
  e.script.blocks.clear();
  e.anchor = {0, 1};
  EXPECT_EQ(editor::current_kind(e), BlockKind::SceneHeading);
  EXPECT_EQ(editor::selected_text(e), "");
  const editor::MergedSelection m = editor::merge_selection(e);
  EXPECT_EQ(m.start, 0u);
  EXPECT_EQ(m.end, 0u);
}

TEST(Editor, MarksOffCharacterBoundariesInALoadedScriptAreSnapped) {
  // "aéb": é takes bytes 1 and 2.
  Script s;
  // Starts move back and ends move forward to a character boundary, and ends are cut to the text
  // length of 4: bold(2, 4) becomes bold(1, 4) and italic(0, 99) becomes italic(0, 4). The
  // reversed underline(3, 2) is dropped, while the empty bold(1, 1) already sits on a boundary and
  // stays.
  Block b = block(BlockKind::Action, "aéb", {bold(2, 4), italic(0, 99), underline(3, 2), bold(1, 1)});
  // Alternates and title fields hold marks of their own and need the same treatment. In a lone é
  // of two bytes, italic(1, 2) has its start moved to 0 and bold(0, 1) its end to 2.
  b.alternates.push_back({"é", {italic(1, 2)}});
  s.blocks.push_back(b);
  s.title.fields.push_back({"Title", "é", {bold(0, 1)}, {}, {}, false});
  Editor e(std::move(s));
  EXPECT_EQ(e.script.blocks[0].marks, (std::vector<Mark>{bold(1, 4), italic(0, 4), bold(1, 1)}));
  EXPECT_EQ(e.script.blocks[0].alternates[0].marks, std::vector<Mark>{italic(0, 2)});
  EXPECT_EQ(e.script.title.fields[0].marks, std::vector<Mark>{bold(0, 2)});
}

TEST(Editor, CommitPlacesTheCaretOnACharacterOfAnExistingBlock) {
  struct Case {
    std::size_t block, offset;
    TextPos expected;
  };
  const Case cases[] = {
      {0, 1, {0, 1}},
      {0, 99, {0, 4}},  // past the end: at the end
      {0, 2, {0, 1}},   // inside é: back to its start
      {7, 1, {1, 1}},   // past the last block: on the last block
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({action("aéb"), action("xy")}, clock);
    // The replacement equals the old block, yet the call still counts as a commit with one
    // revision step and one undo record.
    editor::replace_blocks(e, 0, 1, {action("aéb")}, c.block, c.offset, EditKind::Replacement);
    EXPECT_EQ(e.caret, c.expected) << c.block << "," << c.offset;
    EXPECT_EQ(e.anchor, c.expected);
    EXPECT_EQ(e.revision, 1u);
    ASSERT_EQ(e.history.undo.size(), 1u);
    // The record stores the corrected caret, not the requested one, so that a redo returns to a
    // valid position.
    EXPECT_EQ(e.history.undo[0].after, (Selection{c.expected, c.expected}));
  }
}

TEST(Editor, CommitNeverReachesPastTheBlocksOrLeavesNone) {
  ManualClock clock;
  Editor e = editor_with({action("a"), action("b")}, clock);
  editor::replace_blocks(e, 1, 9, {action("B")}, 1, 0, EditKind::Replacement);  // end past the list
  EXPECT_EQ(texts(e), (std::vector<std::string>{"a", "B"}));
  // The script may not end up empty, so a blank heading takes the place of the removed blocks.
  // Undo has to take that heading out again, or it would remain beside "a" and "B".
  editor::replace_blocks(e, 0, 2, {}, 0, 0, EditKind::Deletion);  // everything, nothing in its place
  ASSERT_EQ(e.script.blocks.size(), 1u);
  EXPECT_EQ(e.script.blocks[0], Block::make(BlockKind::SceneHeading));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"a", "B"}));
}

TEST(Editor, CommitMarksChangedBlocksWithTheRevisionLevel) {
  struct Case {
    const char* name;
    bool marking;
    std::uint8_t level;
    Block replacement;
    std::optional<std::uint8_t> expected;
  };
  Block noted = action("same");
  noted.note = "a note";
  noted.tag = TagColour::Blue;
  noted.page_lock = PageLock{"3", false};
  // A block gets the current level only if marking is on, the level is above 0, and its text,
  // marks or kind differ from the block it replaces. A note, tag or page lock does not count as
  // such a difference.
  const Case cases[] = {
      {"marking off", false, 2, action("changed"), std::nullopt},
      {"level 0", true, 0, action("changed"), std::nullopt},
      {"changed text", true, 2, action("changed"), 2},
      {"equal copy", true, 2, action("same"), std::nullopt},
      {"annotations only", true, 2, noted, std::nullopt},
      {"marks changed", true, 2, block(BlockKind::Action, "same", {bold(0, 1)}), 2},
      {"kind changed", true, 2, block(BlockKind::Shot, "same"), 2},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({action("same")}, clock);
    e.script.settings.mark_revisions = c.marking;
    e.script.settings.revision = c.level;
    editor::replace_blocks(e, 0, 1, {c.replacement}, 0, 0, EditKind::Replacement);
    EXPECT_EQ(e.script.blocks[0].revision, c.expected) << c.name;
  }
  // A block replaced by an equal copy keeps the level it already had.
  ManualClock clock;
  Block old = action("same");
  old.revision = 1;
  Editor e = editor_with({old}, clock);
  e.script.settings.mark_revisions = true;
  e.script.settings.revision = 2;
  // Level 2 is active, but the block did not change, so it keeps its 1 instead of being raised or
  // cleared.
  editor::replace_blocks(e, 0, 1, {old}, 0, 0, EditKind::Replacement);
  EXPECT_EQ(e.script.blocks[0].revision, 1);
}

TEST(Editor, PageLocksOfRemovedBlocksPassToANeighbour) {
  using Labels = std::vector<std::optional<std::string>>;
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::size_t start, end;
    Labels expected;
  };
  // A removed lock goes first to the block right after, if that has none. Otherwise it joins the
  // nearest locked block before, even past an unlocked one: "12" reaches "11" across "x" and gives
  // "11-12". With neither available the label is lost; an unlocked block before does not receive
  // it. Several removed locks form one span from the first label to the last, so "12" and "13-14"
  // give "12-14".
  const Case cases[] = {
      {"to the unlocked next block", {action("a"), locked("b", "12"), action("c")}, 1, 2,
       {std::nullopt, "12"}},
      {"next locked: onto the locked block before",
       {locked("a", "11"), action("x"), locked("b", "12"), locked("c", "13")}, 2, 3,
       {"11-12", std::nullopt, "13"}},
      {"nothing before and the next one locked", {locked("b", "12"), locked("c", "13")}, 0, 1,
       {"13"}},
      {"nothing before and no next block", {action("a"), locked("b", "12")}, 1, 2, {std::nullopt}},
      {"a span of two", {locked("a", "12"), locked("b", "13-14"), action("c")}, 0, 2, {"12-14"}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with(c.blocks, clock);
    editor::replace_blocks(e, c.start, c.end, {}, 0, 0, EditKind::Deletion);
    EXPECT_EQ(lock_labels(e), c.expected) << c.name;
    ASSERT_TRUE(editor::undo(e));
    EXPECT_EQ(e.script.blocks, c.blocks) << c.name << ": undo restores the neighbour's lock";
  }
  // A lock the new blocks keep is not lost.
  ManualClock clock;
  Editor e = editor_with({locked("b", "12"), action("c")}, clock);
  editor::replace_blocks(e, 0, 1, {locked("B", "12")}, 0, 0, EditKind::Replacement);
  EXPECT_EQ(lock_labels(e), (Labels{"12", std::nullopt}));
  EXPECT_EQ(e.history.undo[0].inserted, 1u);
}

TEST(Editor, MergeSelectionAcrossBlocksKeepsTheFirstBlocksFields) {
  ManualClock clock;
  std::vector<Block> blocks(6, action("x"));
  blocks[3] = block(BlockKind::Character, "ALI", {bold(0, 3)});
  blocks[3].note = "three";
  blocks[3].scene_number = "3";
  blocks[3].comments.push_back({"A", "first", "me", "2026-01-01", false});
  blocks[3].alternates.push_back({"ALY", {}});
  blocks[5] = block(BlockKind::Dialogue, "Hello there", {italic(0, 5)});
  blocks[5].comments.push_back({"H", "second", "me", "2026-01-02", false});
  blocks[5].alternates.push_back({"Hi", {}});
  blocks[5].alternate_at = 1;
  Editor e = editor_with(blocks, clock);
  // All text from the start of block 3 up to the start of block 5 goes, so the result has the
  // kind, note and scene number of block 3 but the whole text of block 5. Alternates go with the
  // text, so they and alternate_at come from block 5, and "ALY" disappears with "ALI". Comments of
  // both blocks are kept in order.
  select(e, {3, 0}, {5, 0});
  editor::delete_selection(e);

  ASSERT_EQ(e.script.blocks.size(), 4u);
  const Block& m = e.script.blocks[3];
  EXPECT_EQ(m.kind, BlockKind::Character);
  EXPECT_EQ(m.note, "three");
  EXPECT_EQ(m.scene_number, "3");
  EXPECT_EQ(m.text, "Hello there");
  EXPECT_EQ(m.marks, std::vector<Mark>{italic(0, 5)});
  EXPECT_EQ(m.alternates, blocks[5].alternates);
  EXPECT_EQ(m.alternate_at, 1u);
  ASSERT_EQ(m.comments.size(), 2u);
  EXPECT_EQ(m.comments[0].text, "first");
  EXPECT_EQ(m.comments[1].text, "second");
  EXPECT_EQ(e.caret, (TextPos{3, 0}));
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Deletion);

  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks, blocks);
  EXPECT_EQ(e.caret, (TextPos{5, 0}));
  EXPECT_EQ(e.anchor, (TextPos{3, 0}));
}

TEST(Editor, MergeSelectionMidTextDropsAlternatesAndJoinsMarks) {
  ManualClock clock;
  Block first = block(BlockKind::Action, "abcd", {bold(1, 4)});
  first.alternates.push_back({"other", {}});
  first.comments.push_back({"a", "keep once", "", "", false});
  Editor e = editor_with({first, block(BlockKind::Action, "wxyz", {italic(0, 3)})}, clock);
  // What is left is "ab" and "yz". bold(1, 4) is cut to (1, 2); italic(0, 3) loses "wx", and its
  // one remaining byte moves to (2, 3). Neither original text survives whole, so the alternates
  // go.
  select(e, {1, 2}, {0, 2});  // backwards selection
  editor::delete_selection(e);
  ASSERT_EQ(texts(e), std::vector<std::string>{"abyz"});
  EXPECT_EQ(e.script.blocks[0].marks, (std::vector<Mark>{bold(1, 2), italic(2, 3)}));
  EXPECT_TRUE(e.script.blocks[0].alternates.empty());
  EXPECT_EQ(e.script.blocks[0].comments.size(), 1u);
  EXPECT_EQ(e.caret, (TextPos{0, 2}));

  // Inside one block: the comments stay once.
  Editor one = editor_with({first}, clock);
  // Start and end block are the same here, so adding the end block's comments to the start block's
  // would double them. Alternates stay, unlike in a join across blocks.
  select(one, {0, 1}, {0, 3});
  editor::delete_selection(one);
  EXPECT_EQ(texts(one), std::vector<std::string>{"ad"});
  EXPECT_EQ(one.script.blocks[0].comments.size(), 1u);
  EXPECT_EQ(one.script.blocks[0].alternates, first.alternates);
}

TEST(Editor, ReplaceInBlockChecksItsRange) {
  struct Case {
    std::size_t block, start, end;
    const char* text;
    std::string expected;
    TextPos caret;
    bool recorded;
  };
  // Only an end past the text is corrected. A reversed range, an offset inside a character or a
  // missing block refuses the whole call, with no record and no revision step, whereas
  // delete_range_in_block widens to whole characters. After a replacement the caret stands behind
  // the new text: start 1 plus one byte for "Z" gives 2.
  const Case cases[] = {
      {0, 1, 3, "Z", "aZb", {0, 2}, true},     // replaces é
      {0, 0, 99, "Q", "Q", {0, 1}, true},      // end clamped to the text
      {0, 4, 4, "!", "aéb!", {0, 5}, true},
      {0, 3, 1, "Z", "aéb", {0, 0}, false},    // reversed
      {0, 2, 3, "Z", "aéb", {0, 0}, false},    // inside é
      {5, 0, 1, "Z", "aéb", {0, 0}, false},    // no such block
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(BlockKind::Action, "aéb", {bold(0, 4)})}, clock);
    editor::replace_in_block(e, c.block, c.start, c.end, c.text);
    EXPECT_EQ(e.script.blocks[0].text, c.expected) << c.start << ".." << c.end;
    EXPECT_EQ(e.caret, c.caret) << c.start << ".." << c.end;
    EXPECT_EQ(e.history.undo.size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(e.revision, c.recorded ? 1u : 0u);
    if (c.recorded) {
      EXPECT_EQ(e.history.undo[0].kind, EditKind::Replacement);
    }
  }
}

TEST(Editor, WordCountIsComputedOncePerRevision) {
  ManualClock clock;
  Editor e = editor_with({action("one two three")}, clock);
  EXPECT_EQ(editor::word_count(e), 3u);
  // A change behind the editor's back is not seen until the revision moves:
  // the count is cached for the revision.
  e.script.blocks[0].text = "one";
  EXPECT_EQ(editor::word_count(e), 3u);
  editor::replace_in_block(e, 0, 3, 3, " more words");
  // The new text "one more words" also has 3 words, so this value alone would fit a stale cache;
  // the 1 after the undo shows that the words were counted again. Undo returns to "one", the text
  // as it stood at the edit.
  EXPECT_EQ(editor::word_count(e), 3u);
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(editor::word_count(e), 1u);
}

TEST(Editor, StatisticsAndPlacesAreSharedPerRevision) {
  ManualClock clock;
  Editor e = editor_with({block(BlockKind::SceneHeading, "INT. HOUSE - DAY"), block(BlockKind::Character, "ALI"),
                          block(BlockKind::Dialogue, "Hello there.")},
                         clock);
  // Holding on to both results lets the test compare identity later, and check that a recount
  // builds a new list instead of altering one a caller still reads.
  const SharedCharacterStats first = editor::character_stats(e);
  const SharedPlaces places = editor::locations(e);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ((*first)[0].name, "ALI");
  ASSERT_EQ(places->size(), 1u);
  EXPECT_EQ((*places)[0].place, "HOUSE");
  EXPECT_EQ(editor::character_stats(e), first);  // the same list, not a copy
  EXPECT_EQ(editor::locations(e), places);

  editor::replace_in_block(e, 1, 0, 3, "SARA");
  const SharedCharacterStats second = editor::character_stats(e);
  EXPECT_NE(second, first);
  EXPECT_EQ((*second)[0].name, "SARA");
  EXPECT_EQ((*first)[0].name, "ALI");  // a held list stays as it was
  EXPECT_EQ(editor::locations(e), places);  // no heading changed: still the same list
  editor::replace_in_block(e, 0, 5, 10, "YARD");
  EXPECT_NE(editor::locations(e), places);
  EXPECT_EQ((*editor::locations(e))[0].place, "YARD");
  EXPECT_EQ((*places)[0].place, "HOUSE");
}

TEST(Editor, UndoAndRedoSequence) {
  ManualClock clock;
  Editor e = editor_with({action("ab"), action("cd")}, clock, {0, 1});
  const auto replace = [](std::size_t b, std::size_t s, std::size_t t, const char* text) {
    // Capture by copy is needed because the returned step runs later, when the parameters of
    // replace are gone.
    return [=](Editor& ed, ManualClock&) { editor::replace_in_block(ed, b, s, t, text); };
  };
  const auto undo = [](Editor& ed, ManualClock&) { editor::undo(ed); };
  const auto redo = [](Editor& ed, ManualClock&) { editor::redo(ed); };
  // Each row gives a name, the step, the texts and caret expected after it, and the sizes of the
  // undo and redo lists. Undo puts the caret where it stood before the edit, so undoing the edit
  // in block 1 moves it back to {0, 3}.
  run_steps(e, clock,
            {
                {"replace", replace(0, 1, 2, "XY"), {"aXY", "cd"}, {0, 3}, 1, 0},
                {"replace again", replace(1, 0, 0, "!"), {"aXY", "!cd"}, {1, 1}, 2, 0},
                {"undo", undo, {"aXY", "cd"}, {0, 3}, 1, 1},
                {"undo", undo, {"ab", "cd"}, {0, 1}, 0, 2},
                {"undo with nothing left", undo, {"ab", "cd"}, {0, 1}, 0, 2},
                {"redo", redo, {"aXY", "cd"}, {0, 3}, 1, 1},
                {"new edit clears redo", replace(0, 0, 0, "<"), {"<aXY", "cd"}, {0, 1}, 2, 0},
                {"redo with nothing left", redo, {"<aXY", "cd"}, {0, 1}, 2, 0},
            });
  EXPECT_EQ(e.revision, 6u);  // three commits, two undos and a redo; empty steps count nothing
}

TEST(Editor, UndoOfARecordThatDoesNotFitIsRefused) {
  ManualClock clock;
  Editor other = editor_with({action("a"), action("b"), action("c"), action("d")}, clock);
  // This record refers to block 3, an index the one-block script below does not have. Applying it
  // there would reach past the list, so undo must refuse and leave texts, revision and both lists
  // alone.
  editor::replace_in_block(other, 3, 0, 1, "D");
  Editor e = editor_with({action("only")}, clock);
  editor::set_history(e, other.history);
  EXPECT_FALSE(editor::undo(e));
  EXPECT_EQ(texts(e), std::vector<std::string>{"only"});
  EXPECT_EQ(e.revision, 0u);
  EXPECT_EQ(e.history.undo.size(), 1u);  // kept, never applied out of bounds
  EXPECT_TRUE(e.history.redo.empty());

  History stale;
  // The same record now sits on the redo side, which has to refuse it just as undo does.
  stale.redo = other.history.undo;
  editor::set_history(e, stale);
  EXPECT_FALSE(editor::redo(e));
  EXPECT_EQ(texts(e), std::vector<std::string>{"only"});
  EXPECT_EQ(e.revision, 0u);
}

TEST(Editor, HistoryLimitThroughTheEditor) {
  ManualClock clock;
  Editor e = editor_with({action("")}, clock);
  // Each insert goes at offset i, the current end of the text, so the range is valid every time.
  // These replacements do not merge, so limit + 1 of them push out the oldest record.
  for (std::size_t i = 0; i < History::limit + 1; ++i)
    editor::replace_in_block(e, 0, i, i, "x");
  EXPECT_EQ(e.history.undo.size(), History::limit);
  std::size_t undone = 0;
  while (editor::undo(e)) ++undone;
  EXPECT_EQ(undone, History::limit);
  EXPECT_EQ(texts(e), std::vector<std::string>{"x"});  // the first edit is beyond reach
}

TEST(Editor, TagHistory) {
  ManualClock clock;
  Editor e = editor_with({action("a")}, clock);
  EXPECT_EQ(editor::undo_tag(e), 0u);
  EXPECT_EQ(editor::redo_tag(e), 0u);

  // Unchanged since the noted revision: an empty record carries the tag.
  editor::tag_history(e, 7, e.revision);
  ASSERT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(e.history.undo[0].inserted, 0u);
  EXPECT_EQ(e.history.undo[0].kind, EditKind::Structure);
  EXPECT_EQ(editor::undo_tag(e), 7u);
  // The empty record counts as a change and takes the revision from 0 to 1. Merging is closed, so
  // later typing cannot join the tagged record.
  EXPECT_EQ(e.revision, 1u);
  EXPECT_FALSE(e.history.merge_open);

  editor::replace_in_block(e, 0, 1, 1, "b");
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.history.redo.size(), 1u);
  // A stale revision only tags the newest record and keeps redo.
  editor::tag_history(e, 9, 0);
  // The revision is 3 by now, after the tag, the replacement and its undo, so 0 is stale. Tag 9
  // replaces 7 on the same record, and the undone "b" can still be redone.
  EXPECT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(editor::undo_tag(e), 9u);
  EXPECT_EQ(e.history.redo.size(), 1u);
  EXPECT_EQ(editor::redo_tag(e), 0u);
  // Applying the empty record changes no block.
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(texts(e), std::vector<std::string>{"a"});
  EXPECT_EQ(editor::redo_tag(e), 9u);
}

TEST(Editor, ProfileRenameRenamesTheFirstProfileNamedLikeIt) {
  using Rename = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    Rename rename;
    std::vector<std::string> names;
  };
  // Names match regardless of case, and only the first match is renamed: "ZAIN" fits both "zain"
  // and "Zain", but the second stays. No rename at all, or a name no profile has, leaves the list
  // as it was.
  const Case cases[] = {
      {std::nullopt, {"zain", "Zain", "Omar"}},
      {std::pair{std::string("ZAIN"), std::string("Ali")}, {"Ali", "Zain", "Omar"}},
      {std::pair{std::string("straße"), std::string("X")}, {"zain", "Zain", "Omar"}},
      {std::pair{std::string("nobody"), std::string("X")}, {"zain", "Zain", "Omar"}},
  };
  for (const auto& c : cases) {
    std::vector<Profile> profiles = {{"zain", "", {}, {}}, {"Zain", "", {}, {}}, {"Omar", "", {}, {}}};
    editor::apply_profile_rename(profiles, c.rename);
    std::vector<std::string> names;
    for (const auto& p : profiles) names.push_back(p.name);
    EXPECT_EQ(names, c.names);
  }
  std::vector<Profile> german = {{"STRASSE", "", {}, {}}};
  editor::apply_profile_rename(german, std::pair{std::string("straße"), std::string("X")});
  EXPECT_EQ(german[0].name, "X");  // full upper-case mapping on both sides
}

TEST(Editor, MoveCaretFollowsTheCaretMoveRule) {
  ManualClock clock;
  Editor e = editor_with({action("aéb"), action("c")}, clock);
  // These three are set by hand so that the checks below would fail if the move left one of them
  // in place.
  e.pending_style = Emphasis{true, false, false};
  e.visual_cache = std::pair{TextPos{0, 0}, true};
  e.history.merge_open = true;
  editor::move_caret(e, {0, 2}, false);
  EXPECT_EQ(e.caret, (TextPos{0, 1}));
  EXPECT_EQ(e.anchor, (TextPos{0, 1}));
  EXPECT_FALSE(e.pending_style);
  EXPECT_FALSE(e.visual_cache);
  EXPECT_FALSE(e.history.merge_open);
  // With the last argument true the anchor stays put and the selection grows. Block 9 does not
  // exist, so the caret goes to the end of the last block.
  editor::move_caret(e, {9, 9}, true);
  EXPECT_EQ(e.caret, (TextPos{1, 1}));
  EXPECT_EQ(e.anchor, (TextPos{0, 1}));
}

// Undo and redo know the texts they return to, so a step back to the saved
// text counts as saved, however the records were merged or joined, and only
// while nothing the history does not hold changed in between.
TEST(Editor, UndoBackToTheSavedTextCountsAsSaved) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 2});
  // Undo and redo raise the revision too, so after an undo the two numbers can match only if the
  // editor brings them together again.
  auto saved = [&] { return e.revision == e.saved_revision; };
  e.saved_revision = e.revision;
  editor::type_text(e, "x");
  clock.advance_ms(100);
  editor::type_text(e, "y");  // merged with "x"
  ASSERT_EQ(e.history.undo.size(), 1u);
  EXPECT_FALSE(saved());
  EXPECT_TRUE(editor::undo(e));
  EXPECT_TRUE(saved());
  EXPECT_TRUE(editor::redo(e));
  EXPECT_FALSE(saved());
  EXPECT_TRUE(editor::undo(e));
  EXPECT_TRUE(saved());

  // A title change between two merged keystrokes: undo takes both back, but
  // not the title, so the text is not the saved one.
  clock.advance_ms(5000);
  editor::type_text(e, "x");
  // The title is not part of the block history, so this adds no record and does not stop "y" from
  // merging with "x". The undo below therefore passes over a change it cannot take back.
  title::set_title_field(e, "Title", "Rain");
  clock.advance_ms(100);
  editor::type_text(e, "y");
  ASSERT_EQ(e.history.undo.size(), 1u) << "the keystrokes merged";
  EXPECT_TRUE(editor::undo(e));
  EXPECT_FALSE(saved());
}

}  // namespace
}  // namespace qirt
