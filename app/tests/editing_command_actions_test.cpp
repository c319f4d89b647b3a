// Command-bar actions: the message each gives, the cases that give none, and
// the menu items run through the update entry.

#include <gtest/gtest.h>

#include "app/editing/command_actions.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/updates.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;

// Checks which message a command-bar action turns into, and then what running one does to the app.
// The helper builds an action from a kind and an argument; command_message reads it together with
// the current state and gives a message or none. The tests therefore set the caret, story days and
// recent files before they ask. The last test sends menu items through update and looks at the
// resulting state.
CommandAction action(std::uint8_t kind, std::uint8_t argument = 0) {
  CommandAction a;
  a.kind = kind;
  a.argument = argument;
  return a;
}

TEST(CommandActions, MessagesOfTheActions) {
  ManualClock clock;
  App app = app_with_script(clock);  // headings at blocks 0 and 6
  // Block 7 lies under the heading at 6, so the scene messages below name block 6, while
  // DeleteScene names the scene by its index, 1.
  editor::move_caret_to(app.editor, 7, 0, false);
  // The first scene's day 3 makes the second scene's proposed day 3 + 1 = 4.
  app.editor.script.blocks[0].story_day = 3;
  // With no minutes set, this kind stops a sprint; the copy with 25 minutes starts one.
  CommandAction sprint = action(46);
  CommandAction sprint25 = sprint;
  sprint25.minutes = 25;
  CommandAction emphasis = action(24);
  emphasis.italic = 1;
  struct Case { CommandAction action; std::optional<Message> expected; } cases[] = {
      {action(3), msg::ZoomBy{1.1f}},
      {action(4), msg::ZoomBy{0.90909094f}},
      {action(30), Message(MessageTag::ToggleFocusMode)},
      {sprint, Message(MessageTag::StopSprint)},
      {sprint25, msg::StartSprint{25}},
      {emphasis, msg::ToggleEmphasis{0, 1, 0}},
      {action(41, 1), msg::SetStoryDay{6, 4}},
      {action(41, 0), msg::SetStoryDay{6, std::nullopt}},
      {action(60, 1), msg::SetBookmark{6, true}},
      {action(68), msg::DeleteScene{1}},
      {action(25, 2), msg::ExportAs{2}},
      {action(25, 0), std::nullopt},
      {action(25, 5), std::nullopt},
      {action(69), std::nullopt},  // no recent files
      {action(72), std::nullopt},
  };
  // The kind is cast to int because a std::uint8_t would print as a character.
  for (const Case& c : cases)
    EXPECT_EQ(palette::command_message(app, c.action), c.expected) << int(c.action.kind);
  // An exact comparison: this is the float nearest to 1/1.1, and dividing by 1.1f in float
  // arithmetic would give the neighbour just below it.
  EXPECT_EQ(palette::command_message(app, action(4))->get<msg::ZoomBy>()->factor, 0.90909094f);

  editor::move_caret_to(app.editor, 1, 0, false);
  // Block 0 still holds day 3, but the proposal looks at the scene before, and with none it is 1.
  EXPECT_EQ(palette::command_message(app, action(41, 1)), Message(msg::SetStoryDay{0, 1})) << "first scene";
  // With both headings turned into action lines the caret is in no scene, so the scene actions
  // have nothing to name and give no message.
  app.editor.script.blocks[0].kind = BlockKind::Action;
  app.editor.script.blocks[6].kind = BlockKind::Action;
  for (const std::uint8_t kind : std::initializer_list<std::uint8_t>{41, 59, 60, 68}) EXPECT_FALSE(palette::command_message(app, action(kind, 1))) << int(kind);
}

TEST(CommandActions, RecentFilesLeaveOutTheOpenOne) {
  ManualClock clock;
  App app = app_with_script(clock);
  app.recent = {"/tmp/a.fountain", "/tmp/b.qirt"};
  EXPECT_TRUE(files::is_not_open_file(app, "/tmp/a.fountain")) << "untitled: every file";
  app.path = "/tmp/b.qirt";
  // The doubled slash still means the open file, so comparing the two spellings as plain strings
  // would not do.
  EXPECT_FALSE(files::is_not_open_file(app, "/tmp//b.qirt"));
  EXPECT_TRUE(files::is_not_open_file(app, "/tmp/a.fountain"));
  CommandAction open = action(69);
  // The number is an index into app.recent, where the open file keeps its place at index 1.
  open.recent = 0;
  EXPECT_EQ(palette::command_message(app, open), Message(msg::OpenPath{{"/tmp/a.fountain", 1}}));
}

TEST(CommandActions, RunCommandRunsTheMessageAtOnce) {
  ManualClock clock;
  App app = app_with_script(clock);
  main::update(app, msg::RunCommand{CommandItem{command_item::Action{action(30)}}});
  EXPECT_TRUE(app.focus_mode);
  // A shortcut item takes the key road: Ctrl+5 makes the caret line dialogue.
  editor::move_caret_to(app.editor, 1, 0, false);
  main::update(app, msg::RunCommand{CommandItem{command_item::Shortcut{"5", false}}});
  EXPECT_EQ(app.editor.script.blocks[1].kind, BlockKind::Dialogue);
  // Closing the window can't be seen in the app's state, so the test checks that carrying out the
  // action leaves a task to run.
  EXPECT_FALSE(main::carry_out(app, main::run_menu_action(app, CommandItem{command_item::CloseWindow{}})).is_none());
  EXPECT_TRUE(main::website_address().starts_with("https://"));
}

}  // namespace
}  // namespace qirt
