// Renaming, places and the character rows through the update entry.

#include <gtest/gtest.h>

#include "app/state/messages/notes.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Tests renaming a character, stepping through the scenes at one place and hovering over a
// character's row, all by messages to main::update. The script repeats both AHMED and the tea
// stall, so a rename has two cues to change and the step to the next scene has somewhere to wrap.
// The rename box is a pair in App that must exist before its text can change.
constexpr const char* places_script =
    "INT. TEA STALL - NIGHT\n\nAHMED\nOne more cup.\n\nEXT. ROAD - DAWN\n\nEmpty.\n\n"
    "INT. TEA STALL - DAY\n\nAHMED\nAgain.\n";
// Headings at blocks 0, 3 and 5; the tea stall at 0 and 5.

TEST(RenameBox, RenamesEverywhereAndRefusesABlankName) {
  ManualClock clock;
  App app = app_with_script(clock, places_script);
  main::update(app, msg::RenameTextChanged{"ZARA"});
  EXPECT_FALSE(app.rename_box) << "no box: the text is dropped";
  main::update(app, msg::StartRename{"AHMED"});
  ASSERT_TRUE(app.rename_box);
  EXPECT_EQ(app.rename_box->second, "AHMED");
  main::update(app, msg::RenameTextChanged{"  \t "});
  const Script before = app.editor.script;
  main::update(app, MessageTag::ConfirmRename);
  EXPECT_TRUE(app.rename_box) << "a blank name is refused and the box stays open";
  EXPECT_EQ(app.editor.script, before);
  // The line feed is dropped on confirming, so the cue becomes plain ZARA.
  main::update(app, msg::RenameTextChanged{"ZARA\n"});
  main::update(app, MessageTag::ConfirmRename);
  EXPECT_FALSE(app.rename_box);
  EXPECT_EQ(block_text(app, 1), "ZARA");
  EXPECT_EQ(block_text(app, 6), "ZARA");
  ASSERT_TRUE(app.toast);
  // The two places are the cues at blocks 1 and 6.
  EXPECT_EQ(app.toast->text, "Renamed AHMED to ZARA in 2 places");
}

TEST(PlacesAndCharacters, NextSceneAtAPlaceWrapsAndHoverKeepsItsName) {
  ManualClock clock;
  App app = app_with_script(clock, places_script);
  editor::move_caret_to(app.editor, 2, 0, false);
  // From block 2, in the first scene, the step passes over the road at block 3 and lands on block
  // 5.
  main::update(app, msg::NextSceneAtPlace{"TEA STALL"});
  EXPECT_EQ(app.editor.caret.block, 5u);
  main::update(app, msg::NextSceneAtPlace{"TEA STALL"});
  EXPECT_EQ(app.editor.caret.block, 0u) << "from the last scene there, back to the first";
  main::update(app, msg::NextSceneAtPlace{"NOWHERE"});
  EXPECT_EQ(app.editor.caret.block, 0u);
  main::update(app, msg::HoverCharacter{"AHMED", true});
  // Leaving a row clears the hover only if that row's name is the one held, so a late leave from
  // another row does no harm.
  main::update(app, msg::HoverCharacter{"ZARA", false});
  EXPECT_EQ(app.hovered_character, std::optional<std::string>("AHMED"));
  main::update(app, msg::HoverCharacter{"AHMED", false});
  EXPECT_FALSE(app.hovered_character);
}

}  // namespace
}  // namespace qirt
