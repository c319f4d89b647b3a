// Centring the caret, jumping to a block and leaving the report screen.

#include <gtest/gtest.h>

#include "app/editing/jumps.hpp"
#include "app/state/geometry.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Tests the jump functions by calling them directly on a script of 161 blocks, long enough that
// its middle lies well below the first view. Each jump changes the app's state at once and returns
// a task, and an empty task means there was nothing to do. The fixture works out the expected
// scroll position from the layout, separately from the code under test.
struct JumpsTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, long_script());
  // Page top plus the caret's mid-height, scaled from points to pixels. The block must have a
  // caret rectangle, as r is used unchecked.
  float middle(std::size_t block) const {
    const auto r = locate::caret_rect(app.layout, block, 0);
    const float s = main::effective_zoom(app) * main::pixels_per_point;
    return main::page_top(app, r->page) + (r->top + r->bottom) / 2 * s;
  }
};

TEST_F(JumpsTest, CentringStopsAtTheTopAndScrollsEveryTime) {
  app.viewport_height = 600;
  editor::move_caret_to(app.editor, 80, 0, false);
  EXPECT_FALSE(editing::center_caret(app).is_none());
  // Half of the 600 pixel viewport is 300, so the line's middle lands mid-view.
  EXPECT_NEAR(app.scroll_y, middle(80) - 300, 0.01);
  EXPECT_FALSE(editing::center_caret(app).is_none()) << "no tolerance: issued again";
  editor::move_caret_to(app.editor, 0, 0, false);
  editing::center_caret(app);
  EXPECT_EQ(app.scroll_y, 0);
}

TEST_F(JumpsTest, GoingToABlockCollapsesTheSelectionAndDropsTheList) {
  app.viewport_height = 600;
  editor::set_selection(app.editor, 1, 0, 1, 3);
  app.completions = Completions{{"A"}, 1, 0, 3};
  editing::go_to_block(app, 90);
  EXPECT_EQ(app.editor.selection(), (Selection{{90, 0}, {90, 0}}));
  EXPECT_FALSE(app.completions);
  EXPECT_GT(app.scroll_y, 0) << "block 90 brought into view";
  const Selection before = app.editor.selection();
  // The block count is one past the last index, so the jump is refused and the selection stays.
  EXPECT_TRUE(editing::go_to_block(app, app.editor.script.blocks.size()).is_none());
  EXPECT_EQ(app.editor.selection(), before);
}

TEST_F(JumpsTest, LeavingTheReportTwiceDoesNothingTheSecondTime) {
  app.report_open = true;
  EXPECT_FALSE(main::leave_report_screen(app).is_none());
  EXPECT_FALSE(app.report_open);
  EXPECT_TRUE(main::leave_report_screen(app).is_none());
}

}  // namespace
}  // namespace qirt
