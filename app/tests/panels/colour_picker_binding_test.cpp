// The scene colour picker belongs to one heading: moving scenes closes it
// rather than leaving it open over whatever block now has that index.

#include <gtest/gtest.h>

#include "app/panels/board.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/shell/update.hpp"
#include "../support/fixture.hpp"

namespace qirt::board {
namespace {

TEST(ColourPicker, ClosesWhenItsSceneMoves) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n");
  app.board_scope = 0;
  app.scene_menu = *heading_of_scene(app.editor, 1);
  const BoardLayout layout{4, 216, false};
  (void)main::update(app, msg::PressBoardCard{1});
  (void)main::update(app, msg::BoardPointerMoved{300, 100, layout});
  (void)main::update(app, msg::BoardPointerMoved{40, 100, layout});
  (void)main::update(app, Message(MessageTag::MouseReleased));
  EXPECT_EQ(app.editor.script.blocks[0].text, "INT. B - DAY") << "the scene moved";
  EXPECT_FALSE(app.scene_menu);
}

}  // namespace
}  // namespace qirt::board
