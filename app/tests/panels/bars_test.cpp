// The bars and the sheet: the top bar's widths and look button, the bottom
// bar's zoom and status texts, and the shortcuts sheet's key caps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/bottom_bar.hpp"
#include "app/panels/footer.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/tests/editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "app/panels/shortcuts_sheet.hpp"
#include "app/panels/top_bar.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

TEST(TopBar, TitleRoomAndExportLabelChangeAt880) {
  EXPECT_FLOAT_EQ(top_bar_title_reserve(880), 390);
  EXPECT_FLOAT_EQ(top_bar_title_reserve(879.9f), 300);
  struct Case {
    float width, title, left, right;
    TitlePlace place;
  };
  const Case cases[] = {
      {1200, 200, 100, 350, {500, 200}},  // centred
      {880, 500, 100, 100, {390, 100}},   // no wider than width − 2R
      {950, 92, 423, 70, {447, 92}},      // moved off a wide group at the left
      {950, 92, 70, 423, {411, 92}},      // and at the right
      {760, 300, 75, 345, {231, 160}},    // moved and cut to width − 2R
      {800, 300, 340, 345, {364, 67}},    // cut to the room between the groups
      {600, 200, 75, 345, {231, 0}},      // narrower than 2R: gone
  };
  for (const Case& c : cases) {
    const TitlePlace place = top_bar_title_place(c.width, c.title, c.left, c.right);
    EXPECT_FLOAT_EQ(place.x, c.place.x) << c.width << " " << c.title << " " << c.left << " " << c.right;
    EXPECT_FLOAT_EQ(place.width, c.place.width) << c.width << " " << c.title << " " << c.left << " " << c.right;
  }
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  for (const auto& [width, label] : {std::pair{880.0f, true}, std::pair{879.9f, false}}) {
    testing::ViewHarness bar([&] { return view_top_bar(app, width, true); }, {static_cast<float>(width), 44});
    EXPECT_EQ(testing::paragraph_with(bar.draw(), "Export") != nullptr, label) << width;
  }
}

// A long title in the bar at the widths that matter: 1360 px at 100 % and
// 1360 / 1.3 at "Larger" with and without the sidebar (about 800 and
// 1046), narrower windows down to where the groups meet, and each side of
// 880 px (the export label and the least reserve change there). The title
// stays clear of every label and icon of the groups, on one line, centred
// unless that would put it under one, in both interface languages (the bar
// mirrors).
TEST(TopBar, ALongTitleNeverRunsUnderEitherGroup) {
  testing::ManualClock clock;
  const std::pair<const char*, bool> titles[] = {
      {"/tmp/The Very Long Working Title Of A Feature Screenplay In Two Languages.fountain", false},
      {"/tmp/ایک بہت لمبے نام والی فلم کی کہانی جو دو زبانوں میں لکھی گئی ہے.fountain", true}};
  for (const auto& [path, urdu] : titles) {
    App app = testing::app_with_script(clock, testing::short_script, std::filesystem::path(path));
    app.ui_urdu = urdu;
    const testing::InterfaceLanguage language(urdu);
    const std::string title = main::document_display_name(app);
    for (const bool sidebar : {true, false}) {
      for (const float width : {700.0f, 760.0f, 800.0f, 879.9f, 880.0f, 1046.0f, 1100.0f, 1170.0f, 1360.0f}) {
        const std::string where = std::string(urdu ? "Urdu" : "English") + (sidebar ? ", sidebar" : "") +
                                  ", " + std::to_string(width);
        testing::ViewHarness bar([&] { return view_top_bar(app, width, sidebar); }, {width, 44});
        const gui::RecordingRenderer drawn = bar.draw();
        const gui::RecordedParagraph* name = testing::paragraph_with(drawn, title);
        // Below 2R = 600 px (or where the groups meet) the title has no room.
        if (width < 740 && !name) continue;
        ASSERT_NE(name, nullptr) << where;
        const std::optional<gui::Rectangle> shown = name->clip.intersection(name->ink);
        // A sliver of room may show none of its letters; a wide bar shows it.
        EXPECT_TRUE(shown || width < 1000) << where;
        if (!shown) continue;
        if (width >= 1046) {
          EXPECT_GT(shown->width, 100) << where;
        }
        EXPECT_LT(name->ink.height, urdu ? 50 : 24) << where << ": the name stays on one line";  // Nastaliq is tall
        // Each label and icon of the groups, with a button's padding around it.
        std::vector<gui::Rectangle> parts;
        for (const gui::RecordedParagraph& p : drawn.paragraphs()) {
          if (&p != name) parts.push_back(p.ink);
        }
        for (const gui::RecordedSvg& icon : drawn.svgs()) parts.push_back(icon.bounds);
        ASSERT_GE(parts.size(), 9u) << where;
        float nearest = gui::kInfinity;
        for (const gui::Rectangle& part : parts) {
          const gui::Rectangle padded{part.x - 6, part.y, part.width + 12, part.height};
          EXPECT_FALSE(padded.right() > shown->x && padded.x < shown->right())
              << where << ": the title's " << shown->x << " .. " << shown->right() << " meets a part at "
              << part.x << " .. " << part.right();
          const gui::Rectangle& block = name->clip;
          nearest = std::min({nearest, std::abs(part.x - block.right()), std::abs(block.x - part.right())});
        }
        // Centred, or moved only as far as keeps it clear of a group.
        const float off_centre = std::abs(name->clip.center().x - width / 2);
        EXPECT_TRUE(off_centre < 1 || nearest < 30) << where << ": " << off_centre << " off the centre";
      }
    }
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

// The bars are kept from one view pass to the next while what they show is
// unchanged: after every edit they draw what bars built afresh draw (the
// unsaved dot, the block's kind, its emphasis, the zoom, the status line
// that moves down while the sidebar is hidden).
TEST(Bars, KeptBarsShowWhatEachEditChanged) {
  using testing::editing_fixture::letter;
  using testing::editing_fixture::shift;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HALL - DAY\n\nOne two three.\n");
  app.window_width = 700;  // the format bar joins the bottom bar
  testing::KeptView top([&] { return top_bar(app, app.rail_shown); }, {1360, 44});
  testing::KeptView bottom([&] { return bottom_bar(app); }, {700, 100});
  editor::move_caret_to(app.editor, 2, app.editor.script.blocks[2].text.size(), false);
  const std::pair<const char*, Message> steps[] = {
      {"a letter typed", letter("x")},
      {"the block made a cue", msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::Character)}},
      {"a word selected", testing::editing_fixture::named(gui::NamedKey::ArrowLeft, shift)},
      {"made bold", msg::ToggleEmphasis{1, 0, 0}},
      {"zoomed", msg::ZoomBy{1.1f}},
      {"the sidebar hidden", Message(MessageTag::ToggleRail)},
      {"a letter typed with the sidebar hidden", letter("y")},
  };
  for (const auto& [what, m] : steps) {
    (void)main::update(app, m);
    EXPECT_TRUE(top.matches_fresh()) << what;
    EXPECT_TRUE(bottom.matches_fresh()) << what;
  }
  EXPECT_TRUE(bottom.shows(word_count_text(app)));
}

TEST(ShortcutsSheet, KeysAsThisPlatformNamesThemAndCapsSplitAtDoubleSpaces) {
  struct Case {
    const char* stored;
    std::vector<std::string> caps;
  };
  const Case cases[] = {
      {"⇧⌘U", {"Ctrl ⇧U"}},
      {"⌥⇧⌘S", {"Ctrl ⌥⇧S"}},
      {"⌥⌘←  ⌥⌘→", {"Ctrl ⌥←", "Ctrl ⌥→"}},
      {"⌘+  ⌘−  ⌘0", {"Ctrl +", "Ctrl −", "Ctrl 0"}},
      {"PgUp  PgDn", {"PgUp", "PgDn"}},
      {"↩", {"↩"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcut_caps(c.stored), c.caps) << c.stored;
  const auto& groups = shortcut_groups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].rows.size(), 8u);
  EXPECT_EQ(groups[1].rows.size(), 8u);
  EXPECT_EQ(groups[2].rows.size(), 13u);
  EXPECT_EQ(groups[3].rows.size(), 8u);
}

// A row of several caps reads from its side: Zoom's "Ctrl +" comes first, at the left in English and
// at the right in Urdu.
TEST(ShortcutsSheet, SeveralCapsReadFromTheInterfacesSide) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h([&] { return view_shortcuts_sheet(urdu, {0, 1, 2, 3}); }, {1000, 2400});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* in = testing::paragraph_with(r, "Ctrl +");
    const gui::RecordedParagraph* out = testing::paragraph_with(r, "Ctrl 0");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    if (urdu) EXPECT_GT(in->ink.x, out->ink.x);
    else EXPECT_LT(in->ink.x, out->ink.x);
  }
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
      {WindowSize{1360, 880}, std::nullopt, 1240},
      {WindowSize{1000, 700}, std::nullopt, 780},
      {WindowSize{1360, 880}, WindowSize{1119, 700}, 780},
      {WindowSize{1000, 700}, WindowSize{1120, 700}, 1000},
      {WindowSize{1000, 700}, WindowSize{1299, 700}, 1000},
      {WindowSize{1000, 700}, WindowSize{1300, 700}, 1240},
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

// At the program's first window size every row shows without scrolling, in
// English and in Urdu (three columns cut off the Urdu "Writing" and "View"
// column after four rows of the second group); the keys stay clear of the
// scroll bar, no key cap breaks onto two lines, and the footer stays inside
// the sheet at the reading start.
TEST(ShortcutsSheet, EveryRowShowsAndTheFooterStaysInTheSheet) {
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
    const float sheet_left = (window.width - 1240) / 2, sheet_right = sheet_left + 1240;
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
    std::size_t caps = 0;
    for (const ShortcutGroup& g : shortcut_groups())
      for (const ShortcutRow& row : g.rows) caps += shortcut_caps(row.keys).size();
    std::size_t shown = 0;
    for (const gui::RecordedParagraph& p : r.paragraphs())
      if (p.ink.y >= scroll.bounds.y && p.ink.bottom() <= scroll.bounds.bottom() && p.ink.height > 0) {
        for (const ShortcutGroup& g : shortcut_groups())
          for (const ShortcutRow& row : g.rows)
            for (const std::string& cap : shortcut_caps(row.keys)) shown += p.text == cap;
      }
    EXPECT_GE(shown, caps) << urdu << ": every key cap in view";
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
