/*
 * Tests edits to the script's larger structure: moving, deleting and inserting scenes, and
 * changing the labels on blocks, which are page locks, scene numbers and revision marks. A scene
 * is found by position alone, from one heading up to the next, so moving or deleting one shifts
 * the block indices behind it and the caret has to be recalculated. Most tests start from the same
 * four-scene script, act through the structure functions, and then check the blocks, the caret and
 * the number of undo records. An action that changes nothing must report so and leave the history
 * as it was.
 */
#include <gtest/gtest.h>

#include "qirt/core/diff.hpp"
#include "qirt/editor/structure.hpp"
#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

Block heading(std::string text) { return block(K::SceneHeading, std::move(text)); }

// A prologue block, then four scenes:
// 0 "Prologue", 1 "A" 2 "a1", 3 "B", 4 "C" 5 "c1" 6 "c2", 7 "D" 8 "d1".
std::vector<Block> four_scenes() {
  // The scenes differ in length (2, 1, 3 and 2 blocks), so a wrong offset after a move shows up in
  // both the order and the caret.
  return {action("Prologue"), heading("A"), action("a1"), heading("B"), heading("C"),
          action("c1"),       action("c2"), heading("D"), action("d1")};
}

TEST(Scenes, RangesRunFromHeadingToHeading) {
  ManualClock clock;
  // Ranges are half-open block indices. The prologue at 0 stands before the first heading and
  // belongs to no scene, and the last range ends at the block count, 9.
  EXPECT_EQ(structure::scene_ranges(editor_with(four_scenes(), clock)),
            (Ranges{{1, 3}, {3, 4}, {4, 7}, {7, 9}}));
  EXPECT_EQ(structure::scene_ranges(editor_with({action("x")}, clock)), Ranges{});
  Editor none = editor_with({action("x")}, clock);
  none.script.blocks.clear();  // never so through the editor, but not a crash either
  EXPECT_EQ(structure::scene_ranges(none), Ranges{});
  EXPECT_FALSE(structure::move_current_scene(none, true));
  EXPECT_FALSE(structure::unlock_pages(none));
  structure::insert_break(none, "BREAK");
  EXPECT_TRUE(none.script.blocks.empty());
}

TEST(Scenes, MovesReorderWholeScenesAndTheCaretFollowsItsBlock) {
  struct Case {
    const char* name;
    TextPos caret;
    // A plain function pointer suffices because the lambdas capture nothing, and it lets one table
    // drive three different move functions.
    bool (*act)(Editor&);
    bool changed;
    std::vector<std::string> texts;
    TextPos after;
  };
  const std::vector<std::string> unchanged = {"Prologue", "A", "a1", "B", "C", "c1", "c2", "D", "d1"};
  // Scenes are counted from 0, without the prologue. move_scene takes true for down. The target of
  // move_scene_to is the scene to land in front of, counted before the move, and 4 means the end;
  // so for scene 2 both 2 and 3 leave it in place, and 5 is out of range. When scene 1 (block 3)
  // passes the three blocks of scene 2, a caret in block 5 drops to 4 and one in block 3 rises to
  // 6.
  const Case cases[] = {
      {"first scene up", {1, 0}, [](Editor& e) { return structure::move_scene(e, 0, false); }, false,
       unchanged, {1, 0}},
      {"last scene down", {1, 0}, [](Editor& e) { return structure::move_scene(e, 3, true); }, false,
       unchanged, {1, 0}},
      {"no such scene down", {1, 0}, [](Editor& e) { return structure::move_scene(e, 9, true); }, false,
       unchanged, {1, 0}},
      {"scene 1 down, caret in scene 2 moves up", {5, 1},
       [](Editor& e) { return structure::move_scene(e, 1, true); }, true,
       {"Prologue", "A", "a1", "C", "c1", "c2", "B", "D", "d1"}, {4, 1}},
      {"scene 1 down, caret in scene 1 moves down", {3, 1},
       [](Editor& e) { return structure::move_scene(e, 1, true); }, true,
       {"Prologue", "A", "a1", "C", "c1", "c2", "B", "D", "d1"}, {6, 1}},
      {"scene 2 up, caret elsewhere stays", {8, 2},
       [](Editor& e) { return structure::move_scene(e, 2, false); }, true,
       {"Prologue", "A", "a1", "C", "c1", "c2", "B", "D", "d1"}, {8, 2}},
      {"current scene up from its body", {6, 2},
       [](Editor& e) { return structure::move_current_scene(e, false); }, true,
       {"Prologue", "A", "a1", "C", "c1", "c2", "B", "D", "d1"}, {5, 2}},
      {"current scene before the first heading", {0, 3},
       [](Editor& e) { return structure::move_current_scene(e, true); }, false, unchanged, {0, 3}},
      {"scene 0 up never passes the prologue", {2, 0},
       [](Editor& e) { return structure::move_current_scene(e, false); }, false, unchanged, {2, 0}},
      {"to itself", {1, 0}, [](Editor& e) { return structure::move_scene_to(e, 2, 2); }, false,
       unchanged, {1, 0}},
      {"to just after itself", {1, 0}, [](Editor& e) { return structure::move_scene_to(e, 2, 3); },
       false, unchanged, {1, 0}},
      {"from past the scenes", {1, 0}, [](Editor& e) { return structure::move_scene_to(e, 4, 0); },
       false, unchanged, {1, 0}},
      {"to past the end", {1, 0}, [](Editor& e) { return structure::move_scene_to(e, 0, 5); }, false,
       unchanged, {1, 0}},
      {"first scene to the end", {2, 1}, [](Editor& e) { return structure::move_scene_to(e, 0, 4); },
       true, {"Prologue", "B", "C", "c1", "c2", "D", "d1", "A", "a1"}, {8, 1}},
      {"last scene to the front, after the prologue", {8, 2},
       [](Editor& e) { return structure::move_scene_to(e, 3, 0); }, true,
       {"Prologue", "D", "d1", "A", "a1", "B", "C", "c1", "c2"}, {2, 2}},
      {"scene 0 before scene 2", {3, 0}, [](Editor& e) { return structure::move_scene_to(e, 0, 2); },
       true, {"Prologue", "B", "A", "a1", "C", "c1", "c2", "D", "d1"}, {1, 0}},
      {"scene 2 before scene 1, caret in the prologue", {0, 4},
       [](Editor& e) { return structure::move_scene_to(e, 2, 1); }, true,
       {"Prologue", "A", "a1", "C", "c1", "c2", "B", "D", "d1"}, {0, 4}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with(four_scenes(), clock, c.caret);
    EXPECT_EQ(c.act(e), c.changed) << c.name;
    EXPECT_EQ(texts(e), c.texts) << c.name;
    EXPECT_EQ(e.caret, c.after) << c.name;
    // Anchor and caret must move together, or a move would leave a selection stretched between the
    // old and the new place.
    EXPECT_EQ(e.anchor, c.after) << c.name;
    ASSERT_EQ(e.history.undo.size(), c.changed ? 1u : 0u) << c.name;
    // Refused moves stop here, having no record to undo. For the others, one undo must bring back
    // both the order and the caret from before the move.
    if (!c.changed) continue;
    EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure) << c.name;
    ASSERT_TRUE(editor::undo(e)) << c.name;
    EXPECT_EQ(texts(e), unchanged) << c.name;
    EXPECT_EQ(e.caret, c.caret) << c.name;
  }
}

TEST(Scenes, MovedBlocksKeepEverythingAndGetNoRevisionMark) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  blocks[1].page_lock = PageLock{"3", false};
  blocks[2].note = "note";
  blocks[2].revision = 1;
  Editor e = editor_with(blocks, clock);
  // Marking is switched on at level 2, so an ordinary edit could stamp its blocks. A move changes
  // no words: the note keeps its older mark 1 and no block gets a 2.
  e.script.settings.mark_revisions = true;
  e.script.settings.revision = 2;
  ASSERT_TRUE(structure::move_scene(e, 0, true));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Prologue", "B", "A", "a1", "C", "c1", "c2", "D", "d1"}));
  // Scene 0 (A, a1) has changed places with B. Whole blocks are compared, so the page lock, note
  // and revision must travel with them.
  EXPECT_EQ(e.script.blocks[2], blocks[1]);
  EXPECT_EQ(e.script.blocks[3], blocks[2]);
  EXPECT_EQ(e.script.blocks[1], blocks[3]);
}

TEST(Scenes, DeletingAScene) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::size_t scene;
    bool changed;
    std::vector<std::string> texts;
    TextPos caret;
  };
  // After a deletion the caret goes to the end of the block before the scene: {0, 8} is the end of
  // "Prologue" and {3, 1} the end of "B". With nothing before it, the caret goes to the start of
  // what follows. No heading here stores a number, so the "OMITTED" text passed in goes unused.
  const Case cases[] = {
      {"the first scene after a prologue: caret at the prologue's end", four_scenes(), 0, true,
       {"Prologue", "B", "C", "c1", "c2", "D", "d1"}, {0, 8}},
      {"a middle scene", four_scenes(), 2, true, {"Prologue", "A", "a1", "B", "D", "d1"}, {3, 1}},
      {"no such scene", four_scenes(), 4, false,
       {"Prologue", "A", "a1", "B", "C", "c1", "c2", "D", "d1"}, {0, 0}},
      {"the first block's scene with more after it",
       {heading("A"), action("a1"), heading("B"), action("b1")}, 0, true, {"B", "b1"}, {0, 0}},
      {"the only scene", {heading("A"), action("a1")}, 0, true, {""}, {0, 0}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with(c.blocks, clock);
    EXPECT_EQ(structure::delete_scene(e, c.scene, "OMITTED"), c.changed) << c.name;
    EXPECT_EQ(texts(e), c.texts) << c.name;
    EXPECT_EQ(e.caret, c.caret) << c.name;
    ASSERT_EQ(e.history.undo.size(), c.changed ? 1u : 0u) << c.name;
    if (!c.changed) continue;
    EXPECT_EQ(e.history.undo.back().kind, EditKind::Replacement) << c.name;
    // Deleting the only scene cannot empty the script, so an empty heading takes its place.
    if (c.texts.size() == 1) {
      EXPECT_EQ(e.script.blocks[0], Block::make(K::SceneHeading)) << c.name;
    }
    ASSERT_TRUE(editor::undo(e));
    EXPECT_EQ(e.script.blocks, c.blocks) << c.name;
  }
}

TEST(Scenes, DeletingASceneWithLockedNumbersLeavesAnOmittedHeading) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  // One stored number is enough for the script to count as having locked numbers. Deletion then
  // leaves a placeholder, so that the number 5 stays taken and later scenes keep theirs.
  blocks[4].scene_number = "5";
  blocks[4].note = "gone with it";
  blocks[4].marks = {bold(0, 1)};
  Editor e = editor_with(blocks, clock, {6, 1});
  ASSERT_TRUE(structure::delete_scene(e, 2, "OMITTED"));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Prologue", "A", "a1", "B", "OMITTED", "D", "d1"}));
  // The placeholder is built from scratch with nothing but the scene number added, so the old
  // heading's note and bold run must be gone. The caret from the deleted body moves to its start.
  Block omitted = Block::make(K::SceneHeading, "OMITTED");
  omitted.scene_number = "5";
  EXPECT_EQ(e.script.blocks[4], omitted);
  EXPECT_EQ(e.caret, (TextPos{4, 0}));
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Replacement);
  // Already omitted: nothing to do.
  EXPECT_FALSE(structure::delete_scene(e, 2, "OMITTED"));
  EXPECT_EQ(e.history.undo.size(), 1u);
  // A scene whose heading had no stored number of its own keeps none.
  ASSERT_TRUE(structure::delete_scene(e, 3, "حذف شدہ"));
  EXPECT_EQ(e.script.blocks[5].text, "حذف شدہ");
  EXPECT_EQ(e.script.blocks[5].scene_number, std::nullopt);
  EXPECT_EQ(e.script.blocks.size(), 6u);
}

TEST(Scenes, DeletingASceneHandsItsPageLockOn) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  // Puts a lock on B, a scene of a single block, so that deleting it would lose the page label
  // unless another block takes it over.
  blocks[3].page_lock = PageLock{"12", true};
  Editor e = editor_with(blocks, clock);
  ASSERT_TRUE(structure::delete_scene(e, 1, "OMITTED"));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Prologue", "A", "a1", "C", "c1", "c2", "D", "d1"}));
  // Index 3 is now C, the block that followed the deleted scene. It takes over the label "12", but
  // the flag beside it becomes false. Undo gives B its lock back and clears the one on C.
  EXPECT_EQ(e.script.blocks[3].page_lock, (PageLock{"12", false}));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks, blocks);
}

TEST(Scenes, InsertingABreakAndBlocks) {
  ManualClock clock;
  Editor e = editor_with({heading("A"), action("a1")}, clock, {1, 1});
  // A break is two blocks put after the caret's block: the centred text and an empty heading,
  // where the caret lands ready for typing. Both arrive in one record.
  structure::insert_break(e, "BREAK");
  EXPECT_EQ(kinds(e), (std::vector<K>{K::SceneHeading, K::Action, K::Centered, K::SceneHeading}));
  EXPECT_EQ(texts(e), (std::vector<std::string>{"A", "a1", "BREAK", ""}));
  EXPECT_EQ(e.caret, (TextPos{3, 0}));
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure);

  // An index past the last block and an empty list both do nothing, which the unchanged record
  // count confirms.
  structure::insert_blocks_after(e, 9, {action("lost")});
  structure::insert_blocks_after(e, 0, {});
  EXPECT_EQ(e.history.undo.size(), 1u);
  structure::insert_blocks_after(e, 0, {action("x"), block(K::Character, "ALI")});
  EXPECT_EQ(texts(e), (std::vector<std::string>{"A", "x", "ALI", "a1", "BREAK", ""}));
  // The caret goes to the end of the last inserted block: block 2, after the three letters of
  // "ALI".
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  EXPECT_EQ(e.history.undo.size(), 2u);
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure);
}

TEST(Relabel, PageLocksAreWrittenAndClearedAsOneEditEach) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  blocks[5].page_lock = PageLock{"4", false};
  Editor e = editor_with(blocks, clock, {2, 1});
  // Typing and undoing leaves one entry in the redo list. It serves as a witness: a call that
  // records something clears it, and a call that does nothing must leave it.
  editor::type_text(e, "z");
  editor::undo(e);
  ASSERT_EQ(e.history.redo.size(), 1u);

  // Equal locks: nothing recorded, the redo list stays.
  EXPECT_FALSE(editor::set_page_locks(e, {{5, "4", false}}));
  EXPECT_EQ(e.history.redo.size(), 1u);
  // One entry clears every other lock; the first entry for a block wins.
  select(e, {1, 0}, {2, 1});
  // The list is the full set of wanted locks, not a change to the present ones, so block 5 loses
  // its lock by not being named. Block 40 does not exist and is passed over.
  EXPECT_TRUE(editor::set_page_locks(e, {{7, "5", true}, {7, "6", false}, {40, "9", false}}));
  for (std::size_t i = 0; i < e.script.blocks.size(); ++i)
    EXPECT_EQ(e.script.blocks[i].page_lock, i == 7 ? std::optional<PageLock>(PageLock{"5", true})
                                                   : std::nullopt)
        << i;
  EXPECT_EQ(e.anchor, (TextPos{2, 1}));  // the selection collapses to the caret
  EXPECT_EQ(e.caret, (TextPos{2, 1}));
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure);
  EXPECT_TRUE(e.history.redo.empty());

  EXPECT_TRUE(structure::unlock_pages(e));
  EXPECT_FALSE(e.script.has_page_locks());
  EXPECT_EQ(e.history.undo.size(), 2u);
  // Without locks there is nothing to clear; the redo list stays as well.
  editor::type_text(e, "q");
  ASSERT_TRUE(editor::undo(e));
  EXPECT_FALSE(structure::unlock_pages(e));
  EXPECT_EQ(e.history.undo.size(), 2u);
  EXPECT_EQ(e.history.redo.size(), 1u);
  // Undoes the unlocking, which returns the lock on block 7 together with its flag.
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks[7].page_lock, (PageLock{"5", true}));
}

TEST(Relabel, LockingAndUnlockingSceneNumbers) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  Editor e = editor_with(blocks, clock);
  EXPECT_FALSE(structure::unlock_scene_numbers(e));
  // Locking writes the number each scene has by position into its heading. Other blocks, the
  // prologue among them, store none. A second call finds every heading numbered already and
  // reports no change.
  ASSERT_TRUE(structure::lock_scene_numbers(e));
  std::vector<std::optional<std::string>> numbers;
  for (const Block& b : e.script.blocks) numbers.push_back(b.scene_number);
  using N = std::optional<std::string>;
  EXPECT_EQ(numbers, (std::vector<N>{N{}, N{"1"}, N{}, N{"2"}, N{"3"}, N{}, N{}, N{"4"}, N{}}));
  EXPECT_FALSE(structure::lock_scene_numbers(e));

  // A new scene between 2 and 3 gets a letter label once the numbers are kept.
  structure::insert_blocks_after(e, 3, {heading("NEW")});
  ASSERT_TRUE(structure::lock_scene_numbers(e));
  // The inserted heading sits at block 4, between the stored "2" and "3". Those may not move, so
  // it takes a label derived from the scene before it.
  EXPECT_EQ(e.script.blocks[4].scene_number, "2A");
  const std::vector<Block> locked = e.script.blocks;

  ASSERT_TRUE(structure::unlock_scene_numbers(e));
  EXPECT_FALSE(e.script.has_scene_number_overrides());
  // Without stored numbers the scenes are counted by position again, so the former "2A" becomes
  // "3" and the later ones move up by one. Undo brings back the stored labels, letter included.
  EXPECT_EQ(e.script.scene_numbers(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks, locked);
}

TEST(Relabel, NoRevisionMarksOfItsOwnAndMarkingStaysOn) {
  ManualClock clock;
  std::vector<Block> blocks = four_scenes();
  // One mark from earlier work and marking switched on at level 2: if locking counted as a text
  // change, the headings would get a 2 and show up in the loop below.
  blocks[2].revision = 1;
  Editor e = editor_with(blocks, clock);
  e.script.settings.mark_revisions = true;
  e.script.settings.revision = 2;
  ASSERT_TRUE(structure::lock_scene_numbers(e));
  EXPECT_TRUE(e.script.settings.mark_revisions);
  for (std::size_t i = 0; i < e.script.blocks.size(); ++i)
    EXPECT_EQ(e.script.blocks[i].revision, i == 2 ? std::optional<std::uint8_t>(1) : std::nullopt) << i;
  // Clearing removes the old mark as well and reports false once there is none left. Locking and
  // clearing make up the two undo records.
  ASSERT_TRUE(structure::clear_revision_marks(e));
  for (const Block& b : e.script.blocks) EXPECT_EQ(b.revision, std::nullopt);
  EXPECT_FALSE(structure::clear_revision_marks(e));
  EXPECT_EQ(e.history.undo.size(), 2u);
}

TEST(Relabel, MarkingTheChangesSinceAVersion) {
  ManualClock clock;
  const std::vector<Block> older = {heading("A"), action("one"), action("two"), action("three")};
  std::vector<Block> newer = {heading("A"), action("one!"), action("two"), action("   "),
                              action("three")};
  newer[2].revision = 1;  // marked by earlier work, unchanged since the version
  Editor e = editor_with(newer, clock);
  e.script.settings.mark_revisions = true;

  // The returned flags are those of the plain diff between the versions, taken by block of the
  // newer one, so they include the spaces-only block even though it gets no mark. Callers can thus
  // tell a change from a mark.
  const diff::ChangedBlocks changes = structure::mark_changes_since_version(e, older);
  EXPECT_EQ(changes, diff::changed_blocks(older, newer));
  EXPECT_EQ(changes.changed, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(e.script.settings.revision, 1);
  EXPECT_TRUE(e.script.settings.mark_revisions);
  using R = std::optional<std::uint8_t>;
  std::vector<R> marks;
  for (const Block& b : e.script.blocks) marks.push_back(b.revision);
  // The spaces-only block changed but gets no mark; block 2 loses its old one.
  EXPECT_EQ(marks, (std::vector<R>{R{}, R{1}, R{}, R{}, R{}}));
  EXPECT_EQ(e.revision, 2u);  // the raised level, then the one record
  EXPECT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure);

  // The level stays where it is once set; nothing changes now.
  EXPECT_EQ(structure::mark_changes_since_version(e, older), changes);
  EXPECT_EQ(e.revision, 2u);
  EXPECT_EQ(e.history.undo.size(), 1u);
}

// Raising the level is a change of settings, not of blocks. It counts as a new revision of the
// script, but leaves no undo record when there is no block to mark.
TEST(Relabel, MarkingChangesRaisesTheLevelEvenWhenNothingChanged) {
  ManualClock clock;
  const std::vector<Block> same = {heading("A"), action("one")};
  Editor e = editor_with(same, clock);
  const diff::ChangedBlocks changes = structure::mark_changes_since_version(e, same);
  EXPECT_EQ(changes.changed, (std::vector<bool>{false, false}));
  EXPECT_EQ(e.script.settings.revision, 1);
  EXPECT_EQ(e.revision, 1u);
  EXPECT_TRUE(e.history.undo.empty());
  // At level 3 the changed blocks get 3.
  e.script.settings.revision = 3;
  // Against a version with only the heading, block 1 counts as new and takes the current level, 3.
  // The level was assigned directly and needs no raising, so the revision goes up just once, from
  // 1 to 2, for the mark.
  structure::mark_changes_since_version(e, {heading("A")});
  EXPECT_EQ(e.script.blocks[1].revision, 3);
  EXPECT_EQ(e.revision, 2u);
}

}  // namespace
}  // namespace qirt
