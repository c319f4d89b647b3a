// The screens over the pages: the scene strip, the comparison and which
// full screen the frame shows.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/reports/comparison.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/view/comparison_screen.hpp"
#include "app/view/scene_strip.hpp"
#include "app/view/view.hpp"
#include "../support/fixture.hpp"
#include "qirt/formats/fountain.hpp"
#include "gallery.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Each scene is a heading and one action line with blank lines between, which is two blocks a
// scene. The "one scene" case further down counts on this when it cuts the script to two blocks.
// With n = 0 the text is empty.
std::string scenes_script(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nSomeone waits.\n\n";
  return text;
}

// The ticks drawn: the filled quads 2 high.
std::vector<gui::Rectangle> tick_lines(const gui::RecordingRenderer& r) {
  // The match is on height alone, so in a whole frame a quad 2 high from some other widget would
  // be counted too. Ticks come back in the order they were drawn, which lets a test index them by
  // tick number.
  std::vector<gui::Rectangle> out;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 2) out.push_back(q.bounds);
  return out;
}

// The chunk is the scene count divided by 32, rounded up, and the ticks are the scenes divided by
// the chunk, rounded up. For 65 scenes that is a chunk of 3 and 22 ticks, the last one standing
// for two scenes. No scenes give a chunk of 0.
TEST(SceneStrip, OneTickPerRunOfScenesNeverMoreThan32) {
  struct Case {
    std::size_t scenes, chunk, ticks;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {32, 1, 32}, {33, 2, 17}, {64, 2, 32}, {65, 3, 22}, {100, 4, 25}};
  for (const Case& c : cases) EXPECT_EQ(strip_ticks(c.scenes), (StripTicks{c.chunk, c.ticks})) << c.scenes;
}

TEST(SceneStrip, TicksGoToTheirFirstSceneAndTheHighlightedOneIsLong) {
  // 100 scenes make 25 ticks of 4 scenes each. Scene 9 lies in the run 8 to 11, so the long tick
  // is number 9 / 4 = 2.
  ViewHarness h([] { return scene_strip_ticks(strip_ticks(100), 9, false); }, {100, 400});
  const gui::RecordingRenderer drawn = h.draw();
  const std::vector<gui::Rectangle> lines = tick_lines(drawn);
  ASSERT_EQ(lines.size(), 25u);
  for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].width, k == 2 ? 18 : 10) << k;
  // One below the top is the middle of a tick 2 high. The message carries 8, the first scene of
  // the run, and not the highlighted scene 9.
  h.click({20, lines[2].y + 1});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::GoToScene{8}));
}

// Both values fit the given height less 48 with a floor of 120: 800 - 48 is 752, while 150 - 48 is
// 102 and gives way to the floor.
TEST(SceneStrip, ListHeightLimit) {
  EXPECT_EQ(strip_list_max_height(150), 120);
  EXPECT_EQ(strip_list_max_height(800), 752);
}

TEST(SceneStrip, HugsTheLeadingEdgeAndUnfoldsItsListBesideIt) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    // In Fountain a leading full stop forces a scene heading, so the line with only a stop and
    // spaces opens a third scene with an empty heading. It gets its own tick, and the list must
    // show the fallback label for it.
    App app = testing::app_with_script(clock, "INT. HOUSE - DAY\n\nTea.\n\nINT. ROAD - NIGHT\n\nRain.\n\n.   \n\nStill.\n");
    app.ui_urdu = urdu;
    app.rail_shown = false;
    const gui::Size window{1000, 700};
    ViewHarness folded([&] { return view_scene_strip(app); }, window);
    const std::vector<gui::Rectangle> lines = tick_lines(folded.draw());
    ASSERT_EQ(lines.size(), 3u);
    // The distance is taken from the leading edge, the left in English and the right in Urdu, so
    // one expected value of 12 serves both directions.
    const float edge = urdu ? window.width - lines[0].right() : lines[0].x;
    EXPECT_NEAR(edge, 12, 1) << urdu;
    app.scene_list_hovered = true;
    // A second harness is made once the hover flag is set, so that the view is built again with
    // the list open. The lambda holds the app by reference and sees the change.
    ViewHarness open([&] { return view_scene_strip(app); }, window);
    const gui::RecordingRenderer r = open.draw();
    const gui::RecordedParagraph* house = testing::paragraph_with(r, "HOUSE");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(testing::paragraph_with(r, "INT."), nullptr) << "the place only";
    EXPECT_NE(testing::paragraph_with(r, urdu ? "بغیر عنوان" : "Scene without a heading"), nullptr);
    EXPECT_EQ(house->ink.x < window.width / 2, !urdu) << "the list beside the ticks";
  }
}

TEST(SceneStrip, ShownOnlyWhenNothingElseCoversTheEdge) {
  struct Case {
    const char* what;
    void (*set)(App&);
    bool shown;
  };
  // Every row starts from the same state, five scenes with the sidebar hidden, and changes at most
  // one thing. The first row changes nothing and proves that the strip does show in that state.
  // Cutting the script to two blocks leaves the first heading and its action line.
  const Case cases[] = {
      {"sidebar hidden", [](App&) {}, true},
      {"sidebar shown", [](App& a) { a.rail_shown = true; }, false},
      {"focus mode", [](App& a) { a.focus_mode = true; }, false},
      {"board", [](App& a) { a.board_scope = 0; }, false},
      {"report", [](App& a) { a.report_open = true; }, false},
      {"one scene", [](App& a) { a.editor.script.blocks.resize(2); }, false},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, scenes_script(5));
    // This has to come before c.set, or it would undo the "sidebar shown" case.
    app.rail_shown = false;
    c.set(app);
    ViewHarness h([&] { return view::view(app); }, {1000, 700});
    // Up to 32 scenes each have a tick of their own, so a visible strip for this script means
    // exactly five.
    EXPECT_EQ(tick_lines(h.draw()).size() == 5, c.shown) << c.what;
  }
}

Script script_of(const std::string& fountain) { return fountain::parse(fountain); }

TEST(Comparison, WithoutChangesOffersOnlyTheRestore) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, scenes_script(2));
  // The old version is the current script itself, so there is nothing to list. The 7 is the
  // version's id, which comes back in the restore message below.
  compare::open_comparison(app, "Draft one", 7, 1000, app.editor.script);
  ViewHarness h([&] { return comparison_screen(app, 1030); }, {1200, 800});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_NE(testing::paragraph_with(r, "Nothing has changed since this version."), nullptr);
  EXPECT_EQ(testing::paragraph_with(r, "Mark on the pages"), nullptr);
  const gui::RecordedParagraph* restore = testing::paragraph_with(r, "Restore");
  ASSERT_NE(restore, nullptr);
  EXPECT_NE(testing::paragraph_with(r, "Since “Draft one”  ·  "), nullptr);
  h.click({restore->ink.x + restore->ink.width / 2, restore->ink.y + restore->ink.height / 2});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::RestoreVersion{7}));
}

TEST(Comparison, ChangesUnderTheirHeadingsAndBeforeTheFirstScene) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Cold open.\n\nINT. HOUSE - DAY\n\nTea is poured.\n");
  // One line differs before any heading and one under INT. HOUSE, so the screen needs both a group
  // for the opening and a group named after the scene.
  Script old = script_of("A different cold open.\n\nINT. HOUSE - DAY\n\nTea was poured.\n");
  compare::open_comparison(app, "Morning", 3, 1000, std::move(old));
  // With no entries the screen would show its "nothing has changed" text, and the lookups below
  // would fail for a less obvious reason.
  ASSERT_FALSE(app.comparison->entries.empty());
  ViewHarness h([&] { return comparison_screen(app, 1030); }, {1200, 900});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_NE(testing::paragraph_with(r, "Before the first scene"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, "INT. HOUSE - DAY"), nullptr);
  const gui::RecordedParagraph* mark = testing::paragraph_with(r, "Mark on the pages");
  ASSERT_NE(mark, nullptr);
  // Pictures are written only when the variable is set, and the checks don't depend on them.
  if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
    testing::render([&] { return comparison_screen(app, 1030); }, {1200, 900}, std::filesystem::path(dir) / "comparison-en.png");
  h.click({mark->ink.x + mark->ink.width / 2, mark->ink.y + mark->ink.height / 2});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::PreviewVersion{3}));
}

TEST(Comparison, UrduSubtitleAndThenOnTheRight) {
  testing::InterfaceLanguage language(true);
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HOUSE - DAY\n\nTea is poured.\n");
  app.ui_urdu = true;
  compare::open_comparison(app, "Morning", 3, 1000, script_of("INT. HOUSE - DAY\n\nTea was poured.\n"));
  const std::string subtitle = comparison_subtitle(true, *app.comparison, 1030);
  // A match of rfind from position 0 at index 0 means the subtitle starts with this text. What
  // follows the prefix is left unchecked.
  EXPECT_EQ(subtitle.rfind("“Morning” کے بعد، ", 0), 0u) << subtitle;
  ViewHarness h([&] { return comparison_screen(app, 1030); }, {1200, 900});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* then = testing::paragraph_with(r, "پہلے");
  const gui::RecordedParagraph* now = testing::paragraph_with(r, "اب");
  ASSERT_TRUE(then && now);
  // Urdu reads from the right, so the older text, which is read first, stands to the right of the
  // newer one.
  EXPECT_GT(then->ink.x, now->ink.x);
  if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
    testing::render([&] { return comparison_screen(app, 1030); }, {1200, 900}, std::filesystem::path(dir) / "comparison-ur.png");
}

TEST(FullScreen, TheComparisonWinsOverTheReportAndTheReportOverHome) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, scenes_script(2));
  // The report, home and the comparison are all open at once, so what the frame shows is decided
  // by their order of precedence alone.
  app.report_open = true;
  app.home = home::HomeState{};
  compare::open_comparison(app, "Draft one", 7, 1000, app.editor.script);
  {
    ViewHarness h([&] { return view::view(app); }, {1200, 800});
    const gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, "Compare"), nullptr);
    EXPECT_EQ(testing::paragraph_with(r, "Report"), nullptr);
  }
  // Only the comparison is dropped. The report and home stay open, so the second frame has to
  // choose between those two.
  app.comparison.reset();
  ViewHarness h([&] { return view::view(app); }, {1200, 800});
  // The recording is a temporary that ends with this statement, so the pointer into it may be
  // compared with null but not kept.
  EXPECT_NE(testing::paragraph_with(h.draw(), "Report"), nullptr);
}

// Every screen and the bar, in both languages and every look: no text's ink
// leaves its clip; with QIRT_VIEW_PNG the windows are written there.
TEST(ScreensGallery, TextInkStaysInsideItsClip) {
  struct Screen {
    const char* name;
    void (*open)(App&);
  };
  const Screen screens[] = {
      {"command-bar", [](App& a) { a.command_query = ""; }},
      {"command-bar-scenes", [](App& a) { a.command_query = "int"; }},
      {"scene-strip", [](App& a) { a.rail_shown = false, a.scene_list_hovered = true; }},
      {"board", [](App& a) { a.board_scope = 0; }},
      {"report", [](App& a) { a.report_open = true; }},
      {"home", [](App& a) { a.home = home::HomeState{}; }},
      {"comparison", [](App& a) {
         // The old version shares the first heading but has another action line and lacks the two
         // later scenes, so the screen has both changed and added text to lay out.
         compare::open_comparison(a, "Draft one", 7, 1000, fountain::parse("INT. ROOM 0 - DAY\n\nSomeone left.\n"));
       }},
  };
  const gui::Size window{1200, 800};
  // Seven screens, two languages and three looks make 42 frames. Each has a fresh app, so a screen
  // opened for one frame can't cover the next.
  for (const Screen& screen : screens)
    for (bool urdu : {false, true})
      for (std::uint8_t appearance : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
        testing::InterfaceLanguage language(urdu);
        testing::ManualClock clock;
        App app = testing::app_with_script(clock, scenes_script(3));
        app.ui_urdu = urdu;
        app.appearance = appearance;
        screen.open(app);
        ViewHarness h([&] { return view::view(app); }, window);
        const gui::RecordingRenderer r = h.draw();
        for (const gui::RecordedParagraph& p : r.paragraphs()) {
          // An empty clip shows nothing, so there is no visible ink to measure.
          if (p.clip.width <= 0 || p.clip.height <= 0) continue;
          // Text clipped on purpose (a scrolled list, a faded label) lies outside; only visible ink counts.
          if (p.ink.right() <= p.clip.x || p.ink.x >= p.clip.right() || p.ink.bottom() <= p.clip.y ||
              p.ink.y >= p.clip.bottom() || testing::fades_where_cut(r, p))
            continue;
          // Half a pixel is allowed on either side for rounding. With a clip from 100 to 200, ink
          // from 150 to 210 fails because 210 is past 200.5, while ink starting at 205 was skipped
          // above as wholly outside.
          EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << screen.name << " " << urdu << ": " << p.text;
          EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << screen.name << " " << urdu << ": " << p.text;
        }
        // The file name joins screen, language and look, as in "board-ur-2.png", so no frame
        // overwrites another.
        if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
          testing::render([&] { return view::view(app); }, window,
                          std::filesystem::path(dir) /
                              (std::string(screen.name) + (urdu ? "-ur-" : "-en-") + std::to_string(appearance) + ".png"));
      }
}

}  // namespace
}  // namespace qirt::view
