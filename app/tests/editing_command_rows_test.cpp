// The command bar's rows as the window shows them.

#include <gtest/gtest.h>

#include "app/editing/command_rows.hpp"
#include "app/editing/palette.hpp"
#include "app/state/messages/settings.hpp"
#include "editing_fixture.hpp"
#include "view/view_harness.hpp"

namespace qirt {
namespace {

using namespace testing;

// Draws the command bar's rows in a view harness and checks what shows, what a click sends and how
// many rows there can be. The query in the app decides the form: blank gives group headers among
// the rows, while a typed query gives rows alone. A click sends the row's position, which must fit
// the order of the matches.
TEST(CommandRows, AHeaderForABlankQueryAndRowsSendTheirPosition) {
  ManualClock clock;
  App app = app_with_script(clock);
  app.command_query = "";
  ViewHarness blank([&] { return palette::command_rows(app); }, {500, 8000});
  const gui::RecordingRenderer drawn = blank.draw();
  EXPECT_TRUE(paragraph_with(drawn, "Actions"));
  app.command_query = "zoom";
  ViewHarness rows([&] { return palette::command_rows(app); }, {500, 400});
  // Rows are 34 px tall, so 34 + 17 = 51 is the middle of the second, position 1. A header above
  // the rows would shift this.
  rows.click({100, 34 + 17});  // the second row
  ASSERT_EQ(rows.messages.size(), 1u);
  EXPECT_EQ(rows.messages[0], Message(msg::RunCommandRow{1}));
  EXPECT_FALSE(paragraph_with(rows.draw(), "Actions"));
}

TEST(CommandRows, AtMostSixtyRows) {
  ManualClock clock;
  App app = app_with_script(clock, editing_fixture::long_script(10));
  for (int i = 0; i < 80; ++i) app.editor.script.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(i)));
  app.command_query = "";
  // More than 60 commands must match, or the count below would say nothing about the limit.
  ASSERT_GT(palette::matching_commands(app).order.size(), 60u);
  // Sixty rows of 34 px need 2040 px, so the tall view has room for them and their headers.
  ViewHarness view([&] { return palette::command_rows(app); }, {500, 8000});
  std::size_t buttons = 0;
  // Only buttons count, which keeps the headers of the blank query out of the total.
  for (const gui::InspectedWidget& w : view.inspect()) buttons += w.kind == "Button" ? 1 : 0;
  EXPECT_EQ(buttons, 60u);
}

}  // namespace
}  // namespace qirt
