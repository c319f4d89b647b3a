// The window's frame: published look and language, the sidebar, its rule and
// resize handle on the leading side, focus mode, and the fixed layer slots.

#include <gtest/gtest.h>

#include "app/state/messages/pages_view.hpp"
#include "app/view/view.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Compares tags only, so payloads, order and other messages sent by the same click do not matter.
bool sent(const std::vector<Message>& messages, MessageTag tag) {
  for (const Message& m : messages)
    if (m.tag() == tag) return true;
  return false;
}

TEST(Frame, PublishesTheLookAndLanguageBeforeBuilding) {
  struct Case {
    std::uint8_t appearance;
    bool system_light;
    std::uint8_t variant;
  };
  // Appearance 0 follows the system: light gives variant 1, dark gives 0. The other values ignore
  // it, which is why 1 is tried with a dark system and 2 with a light one.
  const Case cases[] = {{0, true, 1}, {0, false, 0}, {1, false, 1}, {2, true, 0}, {3, true, 2}};
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // The view is called here without a harness, which would otherwise bring its own fonts.
  testing::ShippedFonts fonts;
  for (const Case& c : cases) {
    app.appearance = c.appearance;
    app.system_light = c.system_light;
    app.ui_urdu = c.variant == 2;
    (void)view::view(app);
    EXPECT_EQ(theme::palette_variant(), c.variant) << int(c.appearance) << " " << c.system_light;
    EXPECT_EQ(theme::interface_is_urdu(), app.ui_urdu);
  }
  // The language is published to theme state that outlives this test, so one more view pass puts
  // English back for the tests that follow.
  app.ui_urdu = false;
  (void)view::view(app);
}

TEST(Frame, InsetAndHandleFollowTheSidebar) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // The main area starts at 289, 4 past the handle's start at 285. The handle therefore overlaps
  // both the sidebar's edge and the first pixels of the main area.
  EXPECT_FLOAT_EQ(main_area_inset(app), 289);
  EXPECT_FLOAT_EQ(handle_offset(app.rail_width), 285);
  app.focus_mode = true;
  EXPECT_FALSE(sidebar_on_screen(app)) << "focus mode hides the sidebar even while it is shown";
  EXPECT_FLOAT_EQ(main_area_inset(app), 0);
  app.focus_mode = false;
  // Focus mode was switched off first, so here the hidden sidebar alone has to bring the inset to
  // 0.
  app.rail_shown = false;
  EXPECT_FLOAT_EQ(main_area_inset(app), 0);
}

// A press at x (from the left edge) 100 px down: does it start a resize?
bool handle_at(bool urdu, bool focus, float x, float y = 100) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.ui_urdu = urdu;
  app.focus_mode = focus;
  const float width = 1000;
  ViewHarness h([&app] { return view::view(app); }, {width, 700});
  // Distances count from the leading edge: 285.5 is clicked at x = 285.5 in English and at 1000 -
  // 285.5 = 714.5 in Urdu.
  h.click({urdu ? width - x : x, y});
  // Building the view published this call's language; without the reset an Urdu call would leave
  // it set for later tests.
  theme::set_interface_language(0);
  return sent(h.messages, MessageTag::RailDragStarted);
}

TEST(Frame, ResizeHandleSpans285To292BelowTheHeaderOnTheLeadingSide) {
  for (bool urdu : {false, true}) {
    // The probes sit half a pixel either side of 285 and 292, so moving or widening the handle by
    // one pixel fails a check.
    EXPECT_FALSE(handle_at(urdu, false, 284.5f)) << urdu;
    EXPECT_TRUE(handle_at(urdu, false, 285.5f)) << urdu;
    EXPECT_TRUE(handle_at(urdu, false, 291.5f)) << urdu;
    EXPECT_FALSE(handle_at(urdu, false, 292.5f)) << urdu;
    // At 40 down the press falls inside the strip, which ends at 44, although x is well within the
    // handle's span.
    EXPECT_FALSE(handle_at(urdu, false, 288.5f, 40)) << "the header strip lies above it, " << urdu;
    EXPECT_FALSE(handle_at(urdu, true, 288.5f)) << "no handle in focus mode, " << urdu;
  }
}

TEST(Frame, HeaderStripMovesTheWindowAndItsButtonHidesTheSidebar) {
  for (bool urdu : {false, true}) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    ViewHarness h([&app] { return view::view(app); }, {1000, 700});
    // 22 is the middle of the 44 px strip, and 100 from the leading edge keeps clear of the
    // sidebar's toggle.
    h.click({urdu ? 1000.0f - 100 : 100, 22});
    EXPECT_TRUE(sent(h.messages, MessageTag::TitleBarPressed)) << urdu;
    h.messages.clear();
    // The toggle sits at the trailing end of the strip: 8 px in, 32 px wide.
    h.click({urdu ? 1000.0f - 264 : 264, 22});
    EXPECT_TRUE(sent(h.messages, MessageTag::ToggleRail)) << urdu;
    theme::set_interface_language(0);
  }
}

TEST(Frame, NavigationButtonsSendTheirMessages) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  ViewHarness h([&app] { return view::view(app); }, {1000, 700});
  // Rows of 30 px with 2 px between, from 44 down.
  const std::pair<float, MessageTag> rows[] = {
      {59, MessageTag::ShowStartingPoints}, {91, MessageTag::ToggleCommandBar}, {123, MessageTag::ToggleHome}};
  // Each y is the middle of a row: 44 + 15 = 59, then 30 + 2 more per row gives 91 and 123.
  for (const auto& [y, tag] : rows) {
    h.messages.clear();
    h.click({100, y});
    EXPECT_TRUE(sent(h.messages, tag)) << message_name(tag);
  }
}

TEST(Frame, HomeButtonOnTheHomeScreenChangesNothing) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // Having a home state at all is what puts the home screen up. The click below hits the row that
  // sends ToggleHome in the test above.
  app.home = home::HomeState{};
  ViewHarness h([&app] { return view::view(app); }, {1000, 700});
  h.click({100, 123});
  EXPECT_FALSE(sent(h.messages, MessageTag::ToggleHome));
}

// Where the pages' scrollable lies in a window of 1000 x 700.
gui::Rectangle pages_bounds(bool urdu, bool sidebar, bool focus) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.ui_urdu = urdu;
  app.rail_shown = sidebar;
  app.focus_mode = focus;
  ViewHarness h([&app] { return view::view(app); }, {1000, 700});
  // Stays at its default when no widget has the id "pages", and that is then what the caller
  // compares.
  gui::Rectangle found;
  for (const gui::InspectedWidget& w : h.inspect())
    if (w.id == "pages") found = w.bounds;
  theme::set_interface_language(0);
  return found;
}

TEST(Frame, PagesFillTheWindowBelowTheTopBar) {
  struct Case {
    bool urdu, sidebar, focus;
    gui::Rectangle expected;
  };
  // With the sidebar, 1000 - 289 leaves 711 of width, and 700 - 44 leaves 656 of height. In Urdu
  // the sidebar is on the right, so the pages start at x = 0. Focus mode takes the whole window
  // even though the sidebar is still marked as shown.
  const Case cases[] = {
      {false, true, false, {289, 44, 711, 656}}, {true, true, false, {0, 44, 711, 656}},
      {false, false, false, {0, 44, 1000, 656}}, {true, true, true, {0, 0, 1000, 700}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pages_bounds(c.urdu, c.sidebar, c.focus), c.expected) << c.urdu << c.sidebar << c.focus;
}

TEST(Frame, OneLayerSlotPerOverlayWhateverIsOpen) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  testing::ShippedFonts fonts;
  // Counts the root's direct children in a fresh view pass, so it sees the state of `app` at each
  // call.
  const auto layers = [&app] {
    gui::Element root = view::view(app);
    return root->child_elements().size();
  };
  const std::size_t closed = layers();
  EXPECT_EQ(closed, 20u) << "the base layer and 19 overlay slots";
  main::show_toast(app, "Saved", ToastKind::Success);
  app.settings_open = true;
  app.command_query = "";
  // An open overlay fills the slot it already had. A new overlay needs its own permanent slot, and
  // the count above then has to change with it.
  EXPECT_EQ(layers(), closed);
}

}  // namespace
}  // namespace qirt::view
