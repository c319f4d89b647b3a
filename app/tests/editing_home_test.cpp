// Leaving the home screen: back to the pages where they were, and the keys
// that close a card's menu before they leave the screen.

#include <gtest/gtest.h>

#include "app/files/home_actions.hpp"
#include "app/shell/update.hpp"
#include "editing_fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using gui::NamedKey;

// Drives LeaveHome, ToggleHome and Escape through main::update and checks app.home, which holds a
// value while the home screen shows. Leaving has to keep the scroll position in the state and also
// return a task that scrolls the view. Escape works in layers, first the card's menu and then the
// screen.
TEST(LeaveHome, WithoutTheHomeScreenNothingHappens) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  const Task t = main::update(app, Message(MessageTag::LeaveHome));
  EXPECT_TRUE(t.is_none());
  EXPECT_FALSE(app.home);
}

TEST(LeaveHome, HomeTwiceReturnsToTheSameScroll) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  // A position other than 0 is needed, or a scroll reset on the way would go unnoticed.
  app.scroll_y = 240;
  main::update(app, Message(MessageTag::ToggleHome));
  ASSERT_TRUE(app.home);
  const Task back = main::update(app, Message(MessageTag::ToggleHome));
  EXPECT_FALSE(app.home);
  int operations = 0;
  testing::emitted(back, &operations);
  EXPECT_EQ(operations, 1) << "the pages are scrolled back into place";
  EXPECT_EQ(app.scroll_y, 240);
}

TEST(LeaveHome, EscapeClosesACardMenuFirst) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  // The screen is set up directly, so no files need to be listed for a card.
  app.home = home::HomeState{};
  app.home->menu = "/tmp/a.qirt";
  main::update(app, named(NamedKey::Escape));
  ASSERT_TRUE(app.home) << "the screen stays";
  EXPECT_FALSE(app.home->menu);
  main::update(app, named(NamedKey::Escape));
  EXPECT_FALSE(app.home) << "the next Escape leaves it";
}

}  // namespace
}  // namespace qirt
