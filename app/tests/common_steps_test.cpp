/*
 * Checks three small steps of the shell on a plain app: opening one overlay while the others
 * close, picking a toast's text by the interface language, and leaving the board.
 */
#include <gtest/gtest.h>

#include "app/shell/common_steps.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(CommonSteps, ToggleWithOverlaysClosedOpensAloneAndClosesOnTheSecondPress) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // Two other overlays start open, so the first press has something to close.
  app.export_open = true;
  app.command_query = "find";
  main::toggle_with_overlays_closed(app, &App::shortcuts_open);
  EXPECT_TRUE(app.shortcuts_open);
  EXPECT_FALSE(app.export_open);
  EXPECT_FALSE(app.command_query);
  main::toggle_with_overlays_closed(app, &App::shortcuts_open);
  EXPECT_FALSE(app.shortcuts_open);
}

TEST(CommonSteps, BilingualToastAndLeavingTheBoard) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  main::bilingual_toast(app, "Saved", "محفوظ", ToastKind::Success);
  EXPECT_EQ(app.toast->text, "Saved");
  app.ui_urdu = true;
  main::bilingual_toast(app, "Saved", "محفوظ", ToastKind::Success);
  EXPECT_EQ(app.toast->text, "محفوظ");
  // Leaving must turn scope 1 into 2 and forget the hovered card.
  app.board_scope = 1;
  app.hovered_board_card = 3;
  main::leave_board(app);
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_FALSE(app.hovered_board_card);
}

}  // namespace
}  // namespace qirt
