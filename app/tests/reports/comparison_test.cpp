// Comparing the open script with versions saved in a real file.

#include <gtest/gtest.h>

#include "app/reports/comparison.hpp"
#include "app/state/messages/screens.hpp"
#include "app/shell/update.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

using Same = diff::BlockChange::Same;
using Changed = diff::BlockChange::Changed;
using Removed = diff::BlockChange::Removed;
using Added = diff::BlockChange::Added;

// Compares scripts block by block and checks the list of changes that results, first on plain
// scripts, then with versions stored in a file, then inside a running app. Two drafts with known
// edits supply most cases, and their differences always count as nine. In the app, opening a
// comparison stores it, a later update rebuilds it if the script has moved on, and going to a
// block closes it.
Block block(BlockKind kind, std::string text) { return Block{kind, std::move(text)}; }

// Scene 1 (tea stall), scene 2 (road), scene 3 (market), bilingual.
Script first_draft() {
  // The block positions matter, because the edits in second_draft and the expected changes refer
  // to them by index: headings are at 1, 5 and 7, and the last block is 8.
  Script s;
  s.blocks = {block(BlockKind::Action, "Fade in on the city."),
              block(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"),
              block(BlockKind::Action, "Ahmed pours hot tea."),
              block(BlockKind::Character, "ZARA"),
              block(BlockKind::Dialogue, "چائے بہت اچھی ہے۔"),
              block(BlockKind::SceneHeading, "EXT. ROAD - DAWN"),
              block(BlockKind::Action, "The road is empty."),
              block(BlockKind::SceneHeading, "EXT. MARKET - DAY"),
              block(BlockKind::Action, "Crowds everywhere.")};
  return s;
}

Script second_draft() {
  Script s = first_draft();
  // The edits use the first draft's indices, so they all come before the erase and the insert that
  // shift blocks.
  s.blocks[2].text = "Ahmed pours cold tea.";                  // a word changed in action
  s.blocks[4].text = "چائے ٹھنڈی ہو گئی ہے۔";                  // an Urdu speech rewritten
  s.blocks[6].kind = BlockKind::Transition;                     // a kind changed
  s.blocks[5].text = "EXT. OPEN ROAD - DAWN";                   // a heading changed
  s.blocks.erase(s.blocks.begin() + 7, s.blocks.begin() + 9);  // a scene cut
  // Done last, since two blocks put in at index 1 move everything behind them by two: old block 2
  // becomes new block 4. Two cut and two added leave nine blocks again.
  s.blocks.insert(s.blocks.begin() + 1, {block(BlockKind::SceneHeading, "INT. HOME - NIGHT"),  // one added
                                         block(BlockKind::Action, "Silence.")});
  return s;
}

TEST(Comparison, GroupsTheChangesOfEachSceneUnderItsHeading) {
  const Script older = first_draft();
  const Script newer = second_draft();
  const Comparison c = compare::changed_scenes("Draft 1", 7, 1700000000, older, newer);
  // Changed pairs an old index with a new one, Added holds a new index and Removed an old one. A
  // ChangeHeading appears only where the scene's own heading is not among the changes, as for the
  // tea stall, whose heading is the same in both drafts.
  const std::vector<ChangeEntry> expected = {
      diff::BlockChange{Added{1}},  // the added scene's heading introduces it
      diff::BlockChange{Added{2}},
      ChangeHeading{"INT. TEA STALL - NIGHT"},
      diff::BlockChange{Changed{2, 4}},
      diff::BlockChange{Changed{4, 6}},
      diff::BlockChange{Changed{5, 7}},  // so does a changed heading
      diff::BlockChange{Added{8}},       // action turned transition: no old transition to pair with
      diff::BlockChange{Removed{6}},
      diff::BlockChange{Removed{7}},     // the cut scene
      diff::BlockChange{Removed{8}},
  };
  EXPECT_EQ(c.entries, expected) << c;
  // Three of each kind make nine changes, and the one ChangeHeading brings the list to ten
  // entries.
  EXPECT_EQ(c.rewritten, 3u);
  EXPECT_EQ(c.cut, 3u);
  EXPECT_EQ(c.added, 3u);
  EXPECT_EQ(c.label, "Draft 1");
  EXPECT_EQ(c.version_id, 7);

  // A script compared with itself gives an empty list, with no headings left over.
  const Comparison same = compare::changed_scenes("Same", 1, 0, newer, newer);
  EXPECT_TRUE(same.entries.empty());
  EXPECT_EQ(same.rewritten + same.added + same.cut, 0u);

  Script before_heading = older;
  before_heading.blocks[0].text = "Fade in on the town.";
  const Comparison early = compare::changed_scenes("Early", 1, 0, older, before_heading);
  ASSERT_EQ(early.entries.size(), 2u);
  // A change before the first scene heading has no heading to name, so its group opens with an
  // empty one.
  EXPECT_EQ(early.entries[0], ChangeEntry(ChangeHeading{""}));
}

TEST(Comparison, VersionsSavedInAFileCompareWithTheOpenScript) {
  testing::TempFolder folder("qirt-comparison");
  const std::string path = (folder.path / "film.qirt").string();
  ASSERT_TRUE(store::save_file(path, first_draft(), std::nullopt));
  const auto first = store::add_named_version(path, first_draft(), "First", 0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(store::add_named_version(path, second_draft(), "Second", 0));
  // Saves the second draft as the file's current script. The version named Second therefore
  // matches what is loaded below, while First differs from it.
  ASSERT_TRUE(store::save_file(path, second_draft(), std::nullopt));

  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  auto loaded = store::load_script(path);
  ASSERT_TRUE(loaded);
  app.editor = Editor(std::move(*loaded));
  const auto versions = store::list_versions(path, 0);
  ASSERT_TRUE(versions);
  ASSERT_EQ(versions->size(), 2u);
  // The expected count is chosen by label, so the test does not depend on the order in which the
  // versions are listed. Each pass also replaces the comparison opened by the one before.
  for (const store::VersionInfo& info : *versions) {
    auto old_script = store::load_version(path, info.id);
    ASSERT_TRUE(old_script);
    compare::open_comparison(app, info.label, info.id, info.created, std::move(*old_script));
    ASSERT_TRUE(app.comparison);
    EXPECT_TRUE(app.comparison_open);
    const std::uint64_t changes = app.comparison->rewritten + app.comparison->added + app.comparison->cut;
    EXPECT_EQ(changes, info.label == "First" ? 9u : 0u) << *app.comparison;
  }
}

TEST(Comparison, AnEditWhileOpenRebuildsAndGoingToABlockCloses) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.editor = Editor(second_draft());
  compare::open_comparison(app, "First", 1, 0, first_draft());
  ASSERT_EQ(app.comparison->entries.size(), 10u);
  // The end of the script is removed: stored indices past the end would be stale.
  app.editor.script.blocks.resize(7);
  // The blocks were changed directly, so the revision is raised by hand. Without it the comparison
  // would still carry the same revision as the editor.
  ++app.editor.revision;
  main::update(app, Message(MessageTag::SprintTick));  // any message: the wrapper brings it up to date
  ASSERT_TRUE(app.comparison);
  EXPECT_EQ(app.comparison->revision, app.editor.revision);
  // Only Added and Changed point into the current script. Removed points into the old one, which
  // has not shrunk, so it needs no check here.
  for (const ChangeEntry& entry : app.comparison->entries) {
    if (const auto* op = std::get_if<diff::BlockChange>(&entry)) {
      if (const auto* a = std::get_if<Added>(&op->value)) {
        EXPECT_LT(a->newer, app.editor.script.blocks.size());
      }
      if (const auto* c = std::get_if<Changed>(&op->value)) {
        EXPECT_LT(c->newer, app.editor.script.blocks.size());
      }
    }
  }
  // The added home scene at 1 and 2 remains, and the added transition at 8 is gone.
  EXPECT_EQ(app.comparison->added, 2u);

  main::update(app, msg::GoToComparedBlock{{4}});
  EXPECT_FALSE(app.comparison);
  EXPECT_FALSE(app.comparison_open);
  // The caret goes to the start of the block. This position is also the one that must survive the
  // out-of-range case below.
  EXPECT_EQ(app.editor.caret, (TextPos{4, 0}));
  // Going to a block closed the comparison, so it has to be opened again.
  compare::open_comparison(app, "First", 1, 0, first_draft());
  main::update(app, msg::GoToComparedBlock{{500}});  // past the end: only closes
  EXPECT_FALSE(app.comparison);
  EXPECT_EQ(app.editor.caret, (TextPos{4, 0}));
}

TEST(Comparison, LongScriptsPastTheTableLimitStillCompare) {
  Script older, newer;
  // 2100 × 2100 is 4,410,000, over the limit. Both ends are changed below because equal blocks at
  // the start or end could otherwise be set aside, leaving a smaller middle.
  for (int i = 0; i < 2100; ++i) {
    older.blocks.push_back(block(BlockKind::Action, "Line " + std::to_string(i)));
    newer.blocks.push_back(block(BlockKind::Action, "Line " + std::to_string(i)));
  }
  newer.blocks.front().text = "Changed first";
  newer.blocks.back().text = "Changed last";  // a middle of 2100 × 2100 > 4,000,000
  const Comparison c = compare::changed_scenes("Long", 1, 0, older, newer);
  EXPECT_EQ(c.rewritten, 2u) << c;
  // The two changes and one empty heading, since these scripts have no scene heading at all.
  EXPECT_EQ(c.entries.size(), 3u);
}

}  // namespace
}  // namespace qirt
