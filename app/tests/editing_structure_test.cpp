// Scene structure, bookmarks, revision marking and locks through the update entry.

#include <gtest/gtest.h>

#include "app/state/messages/structure.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Checks scene commands on a script of four scenes, each a heading and one action block, so scene
// n begins at block 2n. Messages go through the update entry, and the tests read the blocks, the
// settings and the toast they leave. A toast stays until it is replaced or reset, so tests clear
// it before checking whether a message shows one.
constexpr const char* scenes_script =
    "INT. ONE - DAY\n\nFirst.\n\nINT. TWO - DAY\n\nSecond.\n\nINT. THREE - DAY\n\nThird.\n\n"
    "INT. FOUR - DAY\n\nFourth.\n";
// Headings at blocks 0, 2, 4, 6 (scenes 0 to 3).

struct StructureTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, scenes_script);
  // Integer division maps a heading and its action to one scene: blocks 6 and 7 both give 3.
  std::size_t caret_scene() const { return app.editor.caret.block / 2; }
};

TEST_F(StructureTest, GoToBookmarkWrapsBothWays) {
  main::update(app, msg::GoToBookmark{1});
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "No scene is bookmarked");
  app.editor.script.blocks[2].bookmark = true;  // scene 1
  app.editor.script.blocks[4].bookmark = true;  // scene 2
  // The caret's own scene is not a target while another is bookmarked. From block 4 (scene 2),
  // forward passes the end and wraps to scene 1; from block 2, backward wraps to scene 2.
  struct Case { std::size_t from_block; std::int32_t direction; std::size_t scene; } cases[] = {
      {4, 1, 1}, {4, -1, 1}, {2, -1, 2}, {2, 1, 2}, {7, 1, 1}, {0, -1, 2}, {0, 1, 1},
  };
  for (const Case& c : cases) {
    editor::move_caret_to(app.editor, c.from_block, 0, false);
    main::update(app, msg::GoToBookmark{c.direction});
    EXPECT_EQ(caret_scene(), c.scene) << c.from_block << " " << c.direction;
  }
}

TEST_F(StructureTest, RevisionLevelsAndTheirToasts) {
  main::update(app, msg::SetMarkChanges{true});
  EXPECT_EQ(app.editor.script.settings.revision, 1);
  EXPECT_TRUE(app.editor.script.settings.mark_revisions);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Changes are marked as the Blue revision.");
  app.editor.script.settings.revision = 4;
  main::update(app, msg::SetMarkChanges{true});
  EXPECT_EQ(app.editor.script.settings.revision, 4) << "a level above 0 stays";
  // At 255 NextRevision must stay put and not wrap round to 0; it still shows a toast, which the
  // reset below proves is a new one.
  app.editor.script.settings.revision = 255;
  app.toast.reset();
  main::update(app, MessageTag::NextRevision);
  EXPECT_EQ(app.editor.script.settings.revision, 255);
  EXPECT_TRUE(app.toast);
  // This counter records changes to the document and is separate from the revision level in the
  // settings.
  const auto revision = app.editor.revision;
  main::update(app, msg::SetMarkChanges{false});
  EXPECT_FALSE(app.editor.script.settings.mark_revisions);
  EXPECT_GT(app.editor.revision, revision) << "the document counts as changed";
}

TEST_F(StructureTest, LocksToastOnlyWhenSomethingChanged) {
  main::update(app, msg::SetLockPages{true});
  ASSERT_TRUE(app.toast);
  app.toast.reset();
  main::update(app, msg::SetLockPages{true});
  EXPECT_FALSE(app.toast);
  main::update(app, msg::SetLockSceneNumbers{true});
  EXPECT_TRUE(app.editor.script.settings.scene_numbers);
  EXPECT_TRUE(app.editor.script.has_scene_number_overrides());
  EXPECT_EQ(app.toast->text, "Scene numbers locked. A scene added after 12 becomes 12A.");
}

TEST_F(StructureTest, DeletingAScene) {
  // The heading is made Urdu first because the words left in place of an omitted scene follow its
  // language.
  app.editor.script.blocks[2].text = "اندر۔ گھر - دن";
  main::update(app, msg::SetLockSceneNumbers{true});
  // Scene numbers in messages count from 0, while the toast counts from 1, so scene 1 is reported
  // as "Scene 2".
  main::update(app, msg::DeleteScene{1});
  EXPECT_EQ(app.editor.script.blocks[2].text, "حذف شدہ") << "numbers locked: an omitted heading stays";
  EXPECT_EQ(app.toast->text, "Scene 2 omitted; the others keep their numbers. Ctrl Z brings it back.");
  main::update(app, msg::DeleteScene{9});
  main::update(app, msg::SetLockSceneNumbers{false});
  const std::size_t blocks = app.editor.script.blocks.size();
  // The omitted scene still holds its place, so index 3 is still the fourth scene. With numbers
  // unlocked its heading and action both go, two blocks in all.
  main::update(app, msg::DeleteScene{3});
  EXPECT_EQ(app.editor.script.blocks.size(), blocks - 2);
  EXPECT_EQ(app.toast->text, "Scene 4 deleted. Ctrl Z brings it back.");
}

TEST_F(StructureTest, SceneMenuDualDialogueAndBookmarkToggle) {
  main::update(app, msg::ToggleSceneMenu{2});
  EXPECT_EQ(app.scene_menu, 2u);
  main::update(app, msg::ToggleSceneMenu{4});
  EXPECT_EQ(app.scene_menu, 4u);
  main::update(app, msg::ToggleSceneMenu{4});
  EXPECT_FALSE(app.scene_menu);
  // The caret is in an action block; the bookmark must land on the heading above it, block 2. An
  // action is also no speech, so dual dialogue reports a problem.
  editor::move_caret_to(app.editor, 3, 0, false);
  main::update(app, MessageTag::ToggleBookmark);
  EXPECT_TRUE(app.editor.script.blocks[2].bookmark);
  main::update(app, MessageTag::ToggleDualDialogue);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  main::update(app, msg::SetSceneColour{2, 1});
  EXPECT_EQ(app.editor.script.blocks[2].tag, TagColour::Orange);
  // Here 2 is the heading's block and the last number the colour: 1 sets Orange, and 5 takes the
  // tag away.
  main::update(app, msg::SetSceneColour{2, 5});
  EXPECT_FALSE(app.editor.script.blocks[2].tag);
}

}  // namespace
}  // namespace qirt
