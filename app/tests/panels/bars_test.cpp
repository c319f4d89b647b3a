// The bars and the sheet: the top bar's widths and look button, the bottom
// bar's zoom and status texts, and the shortcuts sheet's key caps.

#include <gtest/gtest.h>

#include "app/panels/bottom_bar.hpp"
#include "app/panels/shortcuts_sheet.hpp"
#include "app/panels/top_bar.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

TEST(TopBar, TitleRoomAndExportLabelChangeAt880) {
  EXPECT_FLOAT_EQ(top_bar_title_reserve(880), 390);
  EXPECT_FLOAT_EQ(top_bar_title_reserve(879.9f), 300);
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  for (const auto& [width, label] : {std::pair{880.0f, true}, std::pair{879.9f, false}}) {
    testing::ViewHarness bar([&] { return view_top_bar(app, width, true); }, {static_cast<float>(width), 44});
    EXPECT_EQ(testing::paragraph_with(bar.draw(), "Export") != nullptr, label) << width;
  }
}

TEST(TopBar, LookButtonOffersTheOtherLook) {
  struct Case {
    std::uint8_t appearance;
    bool system_light, light;
  };
  const Case cases[] = {{0, true, true}, {0, false, false}, {1, false, true}, {2, true, false}, {3, false, true}};
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  for (const Case& c : cases) {
    app.appearance = c.appearance;
    app.system_light = c.system_light;
    EXPECT_EQ(look_is_light(app), c.light) << int(c.appearance) << " sepia offers dark";
  }
  EXPECT_FALSE(top_bar_tooltips_suppressed(app));
  app.export_open = true;
  EXPECT_TRUE(top_bar_tooltips_suppressed(app));
}

TEST(BottomBar, ZoomAndStatusTexts) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.window_width = 2000;
  app.zoom = 0.5f;
  EXPECT_EQ(zoom_percent_text(app), "50%");
  app.zoom = 3;
  app.window_width = 400;  // the page fits only below 0.5: never under 50 %
  EXPECT_EQ(zoom_percent_text(app), "50%");
  app.ui_urdu = true;
  app.zoom = 1;
  app.window_width = 2000;
  EXPECT_EQ(zoom_percent_text(app), "\u06F1\u06F0\u06F0\u066A");
  EXPECT_NE(bottom_status_text(app).find("  |  "), std::string::npos);
  app.ui_urdu = false;
  EXPECT_EQ(bottom_status_text(app).rfind("Page 1 of 1   ·   ", 0), 0u);
}

TEST(ShortcutsSheet, ModifiersAreNamedInStoredOrderAndCapsSplitAtDoubleSpaces) {
  struct Case {
    const char* stored;
    bool urdu;
    std::vector<std::string> caps;
  };
  const Case cases[] = {
      {"⇧⌘U", false, {"Shift Ctrl U"}},
      {"⌥⇧⌘S", false, {"Alt Shift Ctrl S"}},
      {"⌘+  ⌘−  ⌘0", false, {"Ctrl +", "Ctrl −", "Ctrl 0"}},
      {"⌘+  ⌘−  ⌘0", true, {"Ctrl 0", "Ctrl −", "Ctrl +"}},
      {"PgUp  PgDn", false, {"PgUp", "PgDn"}},
      {"↩", false, {"↩"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcut_caps(c.stored, c.urdu), c.caps) << c.stored;
  const auto& groups = shortcut_groups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].rows.size(), 8u);
  EXPECT_EQ(groups[1].rows.size(), 8u);
  EXPECT_EQ(groups[2].rows.size(), 13u);
  EXPECT_EQ(groups[3].rows.size(), 8u);
}

// The plan follows the window as last reported, not the size kept in the
// preferences (which follows it only when a reading place is stamped).
TEST(ShortcutsSheet, ColumnsFollowTheWindowAsItIsNow) {
  struct Case {
    std::optional<WindowSize> kept, reported;
    float sheet;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 1000},
      {WindowSize{1360, 880}, std::nullopt, 1000},
      {WindowSize{1000, 700}, std::nullopt, 780},
      {WindowSize{1360, 880}, WindowSize{1119, 700}, 780},
      {WindowSize{1000, 700}, WindowSize{1120, 700}, 1000},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.window_size = c.kept;
    app.pending_window_size = c.reported;
    testing::ViewHarness h([&] { return shortcuts_sheet(app); }, {1400, 800});
    const gui::InspectedWidget scroll = h.first("Scrollable");
    // The scroll area spans the sheet less its side padding (32 and 18).
    EXPECT_NEAR(scroll.bounds.width, c.sheet - 50, 0.5f) << c.sheet;
  }
}

// At the program's first window size the three columns overflow the
// sheet's height: the keys stay clear of the scroll bar, no key cap breaks
// onto two lines, and the footer stays inside the sheet at the reading start.
TEST(ShortcutsSheet, KeysClearTheScrollBarAndTheFooterStaysInTheSheet) {
  const gui::Size window{1360, 880};
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.ui_urdu = urdu;
    app.window_size = WindowSize{window.width, window.height};
    app.viewport_height = window.height - 44;
    testing::ViewHarness h([&] { return shortcuts_sheet(app); }, window);
    gui::RecordingRenderer r = h.draw();
    const gui::InspectedWidget scroll = h.first("Scrollable");
    const float bar_left = scroll.bounds.right() - 10;
    const float sheet_left = (window.width - 1000) / 2, sheet_right = sheet_left + 1000;
    const float sheet_bottom = 72 + (app.viewport_height - 80);
    std::size_t keys = 0;
    for (const gui::RecordedParagraph& p : r.paragraphs()) {
      if (p.ink.y < scroll.bounds.y || p.ink.bottom() > scroll.bounds.bottom() || p.ink.height <= 0) continue;
      EXPECT_LE(p.ink.right(), bar_left) << urdu << " " << p.text;
      if (p.text.find("Ctrl") != std::string::npos) {
        ++keys;
        EXPECT_LT(p.ink.height, 18.0f) << "one line: " << p.text;
      }
    }
    EXPECT_GT(keys, 20u) << urdu;
    const gui::RecordedParagraph* footer =
        testing::paragraph_with(r, urdu ? "باقی سب کچھ" : "Everything else, and every scene");
    ASSERT_NE(footer, nullptr);
    EXPECT_LE(footer->ink.bottom(), sheet_bottom) << urdu;
    if (urdu) EXPECT_GT(footer->ink.right(), sheet_right - 18 - 40);
    else EXPECT_LT(footer->ink.x, sheet_left + 32 + 40);
  }
}

}  // namespace
}  // namespace qirt::view
