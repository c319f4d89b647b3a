// The sidebar's scene rows as the window lays them out: sized from the width
// the sidebar offers, a cut heading fading into its row at its cut end, only
// the details shortened (never the page length), the room of the hovered
// row's buttons kept, and the list following the writer as the pages scroll.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/panels/scene_list.hpp"
#include "app/panels/scene_rows.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/shell/update.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

const char* const long_and_short =
    "INT. AHMED'S TEA STALL BESIDE THE OLD GRAND TRUNK ROAD - NIGHT\n\nTea.\n\n"
    "EXT. ROOF - NIGHT\n\nWind.\n\n"
    "INT. KITCHEN - DAY\n\nSteam.\n";

// The gradient boxes drawn, the fades over cut labels.
std::vector<gui::RecordedQuad> fades(const gui::RecordingRenderer& r) {
  std::vector<gui::RecordedQuad> out;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.background.kind == gui::Background::Kind::Gradient) out.push_back(q);
  return out;
}

TEST(SceneRows, SizedByTheSidebarsWidthACutHeadingFadesAtItsEnd) {
  for (const float rail : {232.0f, 288.0f, 440.0f}) {
    SCOPED_TRACE(rail);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, long_and_short);
    app.rail_width = rail;
    app.scene_list_scroll = {0, 600};
    testing::ViewHarness h([&] { return view_scene_list(app); }, {rail, 600});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* cut = testing::paragraph_with(r, "AHMED'S TEA STALL");
    const gui::RecordedParagraph* whole = testing::paragraph_with(r, "KITCHEN");
    const gui::RecordedParagraph* page = testing::paragraph_with(r, "p. 1");
    ASSERT_TRUE(cut && whole && page);
    // The heading's line reaches up to the page label, whatever the width.
    EXPECT_NEAR(cut->clip.right(), page->ink.x - 8, 2.0f) << "the row's width, less the page label";
    EXPECT_GT(cut->ink.right(), cut->clip.right()) << "cut";
    const std::vector<gui::RecordedQuad> faded = fades(r);
    ASSERT_EQ(faded.size(), 1u) << "only the cut heading fades";
    EXPECT_FLOAT_EQ(faded[0].bounds.width, 18);
    EXPECT_NEAR(faded[0].bounds.right(), cut->clip.right(), 0.5f);
    // The current scene (the caret's) is highlighted: the fade runs into its fill.
    const gui::Color row = style::row_fill_colour(false, true, false);
    EXPECT_TRUE(testing::same_colour(faded[0].background.gradient.stops.front().color, row.with_alpha(0)));
    EXPECT_TRUE(testing::same_colour(faded[0].background.gradient.stops.back().color, row));
    EXPECT_LE(whole->ink.right(), whole->clip.right()) << "a heading that fits is whole";
  }
}

TEST(SceneRows, ARightToLeftHeadingFadesAtItsLeftEnd) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. X - DAY\n\nY.\n");
  app.editor.script.blocks = {Block{BlockKind::SceneHeading, "اندرونی۔ پرانے ریلوے اسٹیشن کا بہت لمبا انتظار گاہ۔ رات"},
                              Block{BlockKind::Action, "زارا انتظار کرتی ہے۔"}};
  app.scene_list_scroll = {0, 600};
  testing::ViewHarness h([&] { return view_scene_list(app); }, {288, 600});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* title = testing::paragraph_with(r, "پرانے ریلوے");
  ASSERT_TRUE(title);
  ASSERT_LT(title->ink.x, title->clip.x) << "cut at its left, its start shown";
  EXPECT_NEAR(title->ink.right(), title->clip.right(), 5) << "its start at the right";
  const std::vector<gui::RecordedQuad> faded = fades(r);
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_NEAR(faded[0].bounds.x, title->clip.x, 0.5f);
}

// A hovered row keeps room for its buttons: the details shorten (and fade)
// before them, and the separator and the page length stay whole.
TEST(SceneRows, OnlyTheDetailsShortenAndTheButtonsKeepTheirRoom) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, long_and_short);
  app.editor.script.blocks[2].story_day = 12;  // EXT. ROOF - NIGHT, the middle scene
  app.scene_list_scroll = {0, 600};
  app.hovered_scene_row = 1;
  testing::ViewHarness h([&] { return view_scene_list(app); }, {288, 600});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* details = testing::paragraph_with(r, "Day 12");
  // The length stands on its own after the shortened details (a whole line holds it otherwise).
  const gui::RecordedParagraph* length = r.paragraph("\u20661/8\u2069");
  ASSERT_TRUE(details && length);
  EXPECT_GT(details->ink.right(), details->clip.right()) << "the details are cut";
  EXPECT_LE(length->ink.right(), length->clip.right()) << "the length is whole";
  EXPECT_GT(length->ink.x, details->clip.right()) << "after the details";
  // The buttons (22 px round ones) stand after the length, none under it.
  float first_button = 1e9f;
  for (const gui::InspectedWidget& w : h.inspect())
    if (w.kind == "Button" && w.bounds.width == 22 && w.bounds.height == 22) first_button = std::min(first_button, w.bounds.x);
  ASSERT_LT(first_button, 1e9f) << "the buttons are shown";
  EXPECT_LE(length->ink.right(), first_button - 2);
  bool details_fade = false;
  for (const gui::RecordedQuad& q : fades(r)) details_fade = details_fade || std::abs(q.bounds.right() - details->clip.right()) < 0.5f;
  EXPECT_TRUE(details_fade) << "the cut details fade";
  // Without the buttons the same row shows its details whole.
  app.hovered_scene_row.reset();
  testing::ViewHarness rest([&] { return view_scene_list(app); }, {288, 600});
  const gui::RecordedParagraph* whole = testing::paragraph_with(rest.draw(), "Day 12");
  ASSERT_TRUE(whole);
  EXPECT_LE(whole->ink.right(), whole->clip.right());
}

// A length of whole pages and eighths reads the same way in every row: the
// whole pages at the left, in either interface, under a heading of either
// direction, and whether the details line is whole or split beside the
// hovered row's buttons (a lone length of Urdu digits once turned round).
TEST(SceneRows, ALengthOfPagesAndEighthsKeepsItsOrderInEveryRow) {
  for (const bool urdu : {false, true})
    for (const std::size_t heading : {std::size_t{0}, std::size_t{2}})
    for (const bool hovered : {false, true}) {
      SCOPED_TRACE(std::string(urdu ? "Urdu" : "English") + (heading ? ", Urdu heading" : "") + (hovered ? ", hovered" : ""));
      testing::InterfaceLanguage language(urdu);
      testing::ManualClock clock;
      App app = testing::app_with_script(clock, "EXT. ROAD - DAWN\n\nDust.\n");
      app.editor.script.blocks = {Block{BlockKind::SceneHeading, "EXT. ROAD BESIDE THE CANAL - DAWN"},
                                  Block{BlockKind::Action, "Dust."},
                                  Block{BlockKind::SceneHeading, "بیرونی۔ نہر کے کنارے سڑک۔ صبح"},
                                  Block{BlockKind::Action, "گرد۔"}};
      app.editor.script.blocks[0].story_day = 12;
      app.editor.script.blocks[2].story_day = 12;
      app.ui_urdu = urdu;
      testing::ViewHarness h(
          [&] {
            SceneRowRecord r;
            r.text = scene_row_text(app, heading, 1.75f, false);
            r.urdu = urdu, r.scenes = 2, r.actions = hovered;
            return scene_row_view(r, 220);
          },
          {220, 60});
      const gui::RecordingRenderer drawn = h.draw();
      const gui::RecordedParagraph* length = testing::paragraph_with(drawn, urdu ? "\u06F6/\u06F8" : "6/8");
      ASSERT_TRUE(length);
      EXPECT_TRUE(testing::whole_pages_first(*length)) << length->text;
    }
}

// As the pages scroll into another scene the list brings that scene's row
// into view; scrolling within the scene leaves the list where the writer put it.
TEST(SceneList, FollowsTheWriterAsThePagesScroll) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nSomeone waits.\n\n";
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, text);
  app.rail_shown = true;
  app.viewport_height = 600;
  app.scene_list_scroll = {0, 300};
  ASSERT_GT(app.scene_tops.size(), 40u);
  testing::ViewHarness list([&] { return view_scene_list(app); }, {288, 300});
  const auto scroll_pages_to = [&](float y) {
    gui::Viewport v;
    v.absolute = {0, y};
    v.bounds = {0, 0, 900, 600};
    v.content_bounds = {0, 0, 900, app.scene_tops.back() + 2000};
    return main::update(app, msg::PagesScrolled{v});
  };
  const auto shown = [&](std::size_t scene) {
    list.rebuild();
    const gui::RecordingRenderer r = list.draw();
    const gui::RecordedParagraph* p = r.paragraph("ROOM " + std::to_string(scene));
    return p && p->ink.y >= p->clip.y && p->ink.bottom() <= p->clip.bottom() && p->clip.height > 0;
  };
  EXPECT_FALSE(shown(40));
  const Task follow = scroll_pages_to(app.scene_tops[40] + 1);
  const std::optional<std::size_t> scene = main::highlighted_scene(app);
  ASSERT_TRUE(scene && *scene >= 40) << "the pages show scene 40 or just after it";
  list.rebuild();
  list.run(follow);
  EXPECT_TRUE(shown(*scene)) << "the row of the scene the pages show";
  // The writer scrolls the list back to the top; the pages move within that scene.
  app.scene_list_scroll.offset = 0;
  list.run(gui::task::scroll_to<Message>(gui::WidgetId(scene_list_id), gui::AbsoluteOffset{std::nullopt, 0.0f}));
  (void)scroll_pages_to(app.scene_tops[40] + 2);
  ASSERT_EQ(main::highlighted_scene(app), scene);
  EXPECT_EQ(app.scene_list_scroll.offset, 0) << "the same scene: the list stays";
  app.rail_shown = false;
  (void)scroll_pages_to(app.scene_tops[55] + 1);
  EXPECT_EQ(app.scene_list_scroll.offset, 0) << "a hidden list does not move";
}

}  // namespace
}  // namespace qirt::view
