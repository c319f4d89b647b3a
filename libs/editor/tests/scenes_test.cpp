#include "qirt/editor/scenes.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

namespace qirt::structure {
namespace {

using testing::action;
using testing::texts;

Block heading(std::string text) { return testing::block(BlockKind::SceneHeading, std::move(text)); }

// An action before the first heading, then scenes "S0".."S3" each with one action "a0".."a3".
Editor four_scenes(testing::ManualClock& clock, TextPos caret = {}) {
  std::vector<Block> blocks{action("intro")};
  for (int i = 0; i < 4; ++i) {
    blocks.push_back(heading("S" + std::to_string(i)));
    blocks.push_back(action("a" + std::to_string(i)));
  }
  return testing::editor_with(std::move(blocks), clock, caret);
}

using Texts = std::vector<std::string>;

TEST(Scenes, RangesRunFromHeadingToHeading) {
  testing::ManualClock clock;
  const Editor e = four_scenes(clock);
  EXPECT_EQ(scene_ranges(e), (std::vector<std::pair<std::size_t, std::size_t>>{
                                 {1, 3}, {3, 5}, {5, 7}, {7, 9}}));
}

TEST(Scenes, NeighboursSwapAndTheCaretFollowsItsBlock) {
  testing::ManualClock clock;
  Editor e = four_scenes(clock, {6, 1});  // in scene 2's action
  EXPECT_TRUE(move_scene(e, 1, true));    // scene 1 down, below scene 2
  EXPECT_EQ(texts(e), (Texts{"intro", "S0", "a0", "S2", "a2", "S1", "a1", "S3", "a3"}));
  EXPECT_EQ(e.caret, (TextPos{4, 1}));
  EXPECT_EQ(e.history.undo.size(), 1u);

  EXPECT_FALSE(move_scene(e, 0, false)) << "the first scene up";
  EXPECT_FALSE(move_scene(e, 3, true)) << "the last scene down";
  EXPECT_EQ(e.history.undo.size(), 1u);

  Editor before = four_scenes(clock, {0, 2});
  EXPECT_FALSE(move_current_scene(before, true)) << "the caret before the first heading";
  Editor inside = four_scenes(clock, {3, 0});
  EXPECT_TRUE(move_current_scene(inside, false));
  EXPECT_EQ(texts(inside), (Texts{"intro", "S1", "a1", "S0", "a0", "S2", "a2", "S3", "a3"}));
}

TEST(Scenes, MoveToAnotherPlace) {
  struct Case {
    std::size_t from, to;
    bool moved;
    Texts want;
  };
  const Texts unchanged{"intro", "S0", "a0", "S1", "a1", "S2", "a2", "S3", "a3"};
  const Case cases[] = {
      {2, 2, false, unchanged},
      {2, 3, false, unchanged},
      {4, 0, false, unchanged},
      {0, 5, false, unchanged},
      {0, 4, true, {"intro", "S1", "a1", "S2", "a2", "S3", "a3", "S0", "a0"}},
      {3, 0, true, {"intro", "S3", "a3", "S0", "a0", "S1", "a1", "S2", "a2"}},
      {1, 3, true, {"intro", "S0", "a0", "S2", "a2", "S1", "a1", "S3", "a3"}},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    Editor e = four_scenes(clock, {2, 1});  // in scene 0
    EXPECT_EQ(move_scene_to(e, c.from, c.to), c.moved) << c.from << " to " << c.to;
    EXPECT_EQ(texts(e), c.want) << c.from << " to " << c.to;
    EXPECT_EQ(e.script.blocks[e.caret.block].text, "a0") << "the caret stays with its block";
    EXPECT_EQ(e.caret.offset, 1u);
  }
}

TEST(Scenes, DeletingAScene) {
  testing::ManualClock clock;
  {
    Editor e = four_scenes(clock);
    EXPECT_TRUE(delete_scene(e, 0, "OMITTED"));
    EXPECT_EQ(texts(e), (Texts{"intro", "S1", "a1", "S2", "a2", "S3", "a3"}));
    EXPECT_EQ(e.caret, (TextPos{0, 5})) << "at the end of the block before";
    EXPECT_FALSE(delete_scene(e, 9, "OMITTED"));
  }
  {
    Editor e = testing::editor_with({heading("ONLY"), action("x")}, clock);
    EXPECT_TRUE(delete_scene(e, 0, "OMITTED"));
    EXPECT_EQ(texts(e), Texts{""});
    EXPECT_EQ(e.script.blocks[0].kind, BlockKind::SceneHeading);
  }
  {
    Editor e = testing::editor_with({heading("A"), action("x"), heading("B")}, clock);
    EXPECT_TRUE(delete_scene(e, 0, "OMITTED"));
    EXPECT_EQ(texts(e), Texts{"B"});
    EXPECT_EQ(e.caret, (TextPos{0, 0}));
  }
  {
    // The heading's page lock passes to the block after the scene.
    Editor e = testing::editor_with({action("intro"), heading("A"), action("x"), heading("B")},
                                    clock);
    e.script.blocks[0].page_lock = PageLock{"11", false};
    e.script.blocks[1].page_lock = PageLock{"12", false};
    EXPECT_TRUE(delete_scene(e, 0, "OMITTED"));
    EXPECT_EQ(texts(e), (Texts{"intro", "B"}));
    EXPECT_EQ(e.script.blocks[1].page_lock, (PageLock{"12", false}));
  }
}

TEST(Scenes, WithLockedNumbersADeletedSceneKeepsItsNumber) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({heading("A"), action("x"), heading("B"), action("y"),
                                   action("z"), action("w"), heading("C")},
                                  clock);
  ASSERT_TRUE(lock_scene_numbers(e));
  EXPECT_EQ(e.script.blocks[2].scene_number, "2");
  EXPECT_TRUE(delete_scene(e, 1, "OMITTED"));
  EXPECT_EQ(texts(e), (Texts{"A", "x", "OMITTED", "C"}));
  EXPECT_EQ(e.script.blocks[2].scene_number, "2");
  EXPECT_EQ(e.script.blocks[3].scene_number, "3");
  EXPECT_EQ(e.caret, (TextPos{2, 0}));
  EXPECT_FALSE(delete_scene(e, 1, "OMITTED")) << "already omitted";
}

TEST(Scenes, BreaksAndReadyMadeBlocks) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({heading("A"), action("last")}, clock, {1, 2});
  insert_break(e, "BREAK");
  EXPECT_EQ(texts(e), (Texts{"A", "last", "BREAK", ""}));
  EXPECT_EQ(e.script.blocks[2].kind, BlockKind::Centered);
  EXPECT_EQ(e.script.blocks[3].kind, BlockKind::SceneHeading);
  EXPECT_EQ(e.caret, (TextPos{3, 0}));

  const auto records = e.history.undo.size();
  insert_blocks_after(e, 9, {action("x")});
  insert_blocks_after(e, 0, {});
  EXPECT_EQ(e.history.undo.size(), records) << "nothing to insert, or nowhere";
  insert_blocks_after(e, 0, {action("one"), action("two")});
  EXPECT_EQ(texts(e), (Texts{"A", "one", "two", "last", "BREAK", ""}));
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
}

TEST(Scenes, RelabellingRecordsOnlyRealChangesAndSetsNoMarks) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({heading("A"), action("x"), heading("B")}, clock);
  e.script.settings.mark_revisions = true;
  e.script.settings.revision = 2;
  EXPECT_FALSE(unlock_pages(e)) << "no locks to clear";
  EXPECT_TRUE(e.history.undo.empty());

  EXPECT_TRUE(editor::set_page_locks(e, {{1, "7", false}, {1, "8", true}}));
  EXPECT_EQ(e.script.blocks[1].page_lock, (PageLock{"7", false}));
  EXPECT_FALSE(e.script.blocks[0].page_lock);
  EXPECT_TRUE(e.script.settings.mark_revisions);
  for (const Block& b : e.script.blocks) EXPECT_FALSE(b.revision) << "a relabelling marks nothing";
  EXPECT_TRUE(editor::set_page_locks(e, {{2, "9", false}}));
  EXPECT_FALSE(e.script.blocks[1].page_lock) << "other blocks' locks are cleared";
  EXPECT_TRUE(unlock_pages(e));

  EXPECT_TRUE(lock_scene_numbers(e));
  EXPECT_EQ(e.script.blocks[0].scene_number, "1");
  EXPECT_EQ(e.script.blocks[2].scene_number, "2");
  EXPECT_FALSE(lock_scene_numbers(e));
  EXPECT_TRUE(unlock_scene_numbers(e));
  EXPECT_FALSE(e.script.blocks[0].scene_number);
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks[2].scene_number, "2") << "undo restores the stored numbers";
}

TEST(Scenes, MarkingTheChangesSinceAVersion) {
  testing::ManualClock clock;
  const std::vector<Block> older{heading("A"), action("same"), action("old words")};
  Editor e = testing::editor_with({heading("A"), action("same"), action("new words"), action("   ")},
                                  clock);
  e.script.blocks[1].revision = 1;  // marked before, unchanged since the version
  ASSERT_EQ(e.script.settings.revision, 0);
  const auto revision = e.revision;
  const auto changes = mark_changes_since_version(e, older);
  EXPECT_EQ(e.script.settings.revision, 1);
  EXPECT_EQ(changes.changed, (std::vector<bool>{false, false, true, true}));
  EXPECT_FALSE(e.script.blocks[1].revision);
  EXPECT_EQ(e.script.blocks[2].revision, 1);
  EXPECT_FALSE(e.script.blocks[3].revision) << "only white space";
  EXPECT_EQ(e.revision, revision + 2);  // the level, then the edit

  // No block differs: the level still becomes 1, nothing is recorded.
  Editor same = testing::editor_with({heading("A")}, clock);
  const auto records = same.history.undo.size();
  mark_changes_since_version(same, {heading("A")});
  EXPECT_EQ(same.script.settings.revision, 1);
  EXPECT_EQ(same.history.undo.size(), records);
}

}  // namespace
}  // namespace qirt::structure
