// The report screen and its tables and charts, drawn over the shipped fonts in
// both interface languages for scripts the tests make: which sections show,
// the figures, shares, charts by their segments, and what presses send.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/files/install_document.hpp"
#include "app/reports/report_data.hpp"
#include "app/reports/report_parts.hpp"
#include "app/reports/report_screen.hpp"
#include "app/reports/report_tables.hpp"
#include "app/reports/share_chart.hpp"
#include "app/state/messages/screens.hpp"
#include "app/tests/support/fixture.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/number_pill.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/container.hpp"

namespace qirt {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;
using testing::same_colour;
using testing::sized;

// Puts the script in through install_opened_document, then sets the language flag and opens the
// report. The script is taken by value and moved on, so a caller passing a const case script keeps
// its own copy intact for later use.
App report_app(const testing::ManualClock& clock, Script script, bool urdu) {
  App app = testing::plain_app(clock);
  main::install_opened_document(app, std::move(script), std::nullopt, std::nullopt);
  app.ui_urdu = urdu;
  app.report_open = true;
  return app;
}

// A bilingual script: two scenes, two characters, a note on the first heading.
Script bilingual() {
  // The parsed text ends on the Urdu heading, so the two blocks appended next, a character and a
  // speech, belong to the second scene. The note opens with blank lines and has a second written
  // line, so a view that shows only "Shot at dusk" has both skipped the blanks and stopped after
  // one line.
  Script script = fountain::parse("INT. KITCHEN - NIGHT\n\nAHMED\nOne two three.\n\nEXT. سڑک - رات\n");
  script.blocks.push_back(Block{BlockKind::Character, "زارا"});
  script.blocks.push_back(Block{BlockKind::Dialogue, "سلام۔"});
  script.blocks[0].note = "\n  \n  Shot at dusk  \nsecond line";
  return script;
}

// Draws the whole screen for each script and looks for texts that must or must not appear. A
// section's title stands for the section, so a title in the absent list means that the section was
// left out altogether.
TEST(ReportScreen, SectionsShowAsTheScriptAllows) {
  struct Case {
    const char* name;
    Script script;
    bool urdu;
    std::vector<const char*> shown, absent;
  };
  // A heading of spaces and an empty action line: blocks exist, but none has text. The figures
  // still show, while the export button, the charts and the breakdown, which need a real scene, go
  // away.
  Script blank;
  blank.blocks = {Block{BlockKind::SceneHeading, "  "}, Block{BlockKind::Action, ""}};
  const Case cases[] = {
      {"one scene", fountain::parse("INT. ROOM - DAY\n"), false,
       {"Export breakdown (CSV)", "Interior and exterior", "Day and night", "Scene breakdown", "Back to the pages",
        "Today"},
       {"Share of dialogue", "Scene notes"}},
      {"only blank blocks", blank, false, {"Pages", "Scenes", "Today"},
       {"Export breakdown (CSV)", "Interior and exterior", "Scene breakdown", "Share of dialogue"}},
      {"bilingual", bilingual(), false,
       {"Share of dialogue", "Scene notes", "KITCHEN", "Shot at dusk", "AHMED", "زارا", "Speaking parts"}, {}},
      {"bilingual in Urdu", bilingual(), true,
       {"مکالموں میں حصہ", "مناظر کے نوٹ", "مناظر کی تفصیل", "تفصیل برآمد کریں (CSV)", "اندرونی اور بیرونی"}, {}},
  };
  for (const Case& c : cases) {
    InterfaceLanguage language(c.urdu);
    // Declared before the app so that it outlives the app built on it.
    testing::ManualClock clock;
    App app = report_app(clock, c.script, c.urdu);
    ViewHarness h([&] { return report::screen_view(app); }, {1200, 3000});
    const gui::RecordingRenderer r = h.draw();
    for (const char* text : c.shown) EXPECT_TRUE(testing::paragraph_with(r, text)) << c.name << ": " << text;
    for (const char* text : c.absent) EXPECT_FALSE(testing::paragraph_with(r, text)) << c.name << ": " << text;
    // Pictures are written only when QIRT_VIEW_PNG names a folder. An ordinary run leaves no
    // files, and nothing is checked against the pictures.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&] { return report::screen_view(app); }, {1200, 1400},
                      std::filesystem::path(dir) / ("report-" + std::string(c.name) + ".png"));
  }
}

// Draws the strip of figures alone, without the rest of the screen, and checks that its order
// mirrors with the language.
TEST(ReportScreen, SixFiguresInReadingOrder) {
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = report_app(clock, bilingual(), urdu);
    const ReportData data = report::build_breakdown(app);
    ViewHarness h([&] { return sized(report::summary_strip(urdu, app, data), 1000); }, {1000, 200});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* pages = testing::paragraph_with(r, urdu ? "صفحات" : "Pages");
    const gui::RecordedParagraph* places = testing::paragraph_with(r, urdu ? "مقامات" : "Places");
    ASSERT_TRUE(pages && places);
    // Both sides are booleans: in English Pages must lie left of Places, in Urdu the comparison
    // must come out false.
    EXPECT_EQ(pages->origin.x < places->origin.x, !urdu) << "Places … Pages from the left in Urdu";
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "بولنے والے کردار" : "Speaking parts"));
    // Tiles: 74 px high, 88 in Urdu.
    const auto tile = std::find_if(r.quads().begin(), r.quads().end(),
                                   [](const gui::RecordedQuad& q) { return q.bounds.width > 100; });
    // The first quad wider than 100 px is taken for a tile, so a wide background drawn ahead of
    // the tiles would be measured in its place.
    ASSERT_NE(tile, r.quads().end());
    EXPECT_FLOAT_EQ(tile->bounds.height, urdu ? 88 : 74);
  }
}

TEST(ReportCast, SharesRoundHalfUpAndEveryLeaderIsEmphasised) {
  // 1 of 8 is 12.5 percent and must give 13, which shows the half going up. A total of 0 gives 0
  // instead of dividing by it.
  struct Share { std::uint64_t words, total, percent; } shares[] = {{30, 40, 75}, {10, 40, 25}, {0, 40, 0}, {1, 8, 13}, {0, 0, 0}};
  for (const Share& s : shares) EXPECT_EQ(report::dialogue_share(s.words, s.total), s.percent) << s.words;
  Script script;
  // The last number of each row is the words spoken: 30 + 30 + 0 = 60, so the two leaders have 50%
  // each and BILAL 0%.
  const std::vector<CharacterRow> rows = {{"AHMED", 2, 3, 30}, {"ZARA", 1, 1, 30}, {"BILAL", 1, 1, 0}};
  ViewHarness h([&] { return sized(report::cast_view(false, script, rows), 900); }, {900, 400});
  const gui::RecordingRenderer r = h.draw();
  const gui::Color accent = view::palette_colour(11);
  // Counts quads filled with the accent colour, one for each emphasised character. Using that
  // colour elsewhere in the table would upset the count.
  const auto emphasised = std::count_if(r.quads().begin(), r.quads().end(),
                                        [&](const gui::RecordedQuad& q) { return same_colour(q.background.color, accent); });
  EXPECT_EQ(emphasised, 2) << "both characters with the most words";
  EXPECT_TRUE(testing::paragraph_with(r, "50%"));
  EXPECT_TRUE(testing::paragraph_with(r, "0%"));
  // The position is fixed, not looked up from the drawn text, so a change to the title or header
  // height can move the press to another row.
  h.click({60, 80});  // the first row
  ASSERT_FALSE(h.messages.empty());
  EXPECT_EQ(h.messages.back(), Message(msg::ReportNextLineOf{"AHMED"}));
}

TEST(ReportCast, CharacterCellShowsTheFirstNoteLine) {
  // The line wanted is the first one with something other than white space, trimmed at both ends.
  // Carriage returns and tabs count as white space, and a note without such a line gives an empty
  // string.
  struct Case { const char* note; const char* line; } cases[] = {
      {"\n  \r\n  Tall, kind  \r\nmore", "Tall, kind"}, {"", ""}, {"   \n\t\n", ""}, {"one", "one"}};
  for (const Case& c : cases) EXPECT_EQ(report::first_note_line(c.note), c.line) << c.note;
  Script script;
  // The profile is stored as AHMED and asked for as Ahmed below, so the lookup has to ignore case.
  script.profiles.push_back(Profile{"AHMED", "\n\n  The elder brother  ", {}, std::nullopt});
  ViewHarness h([&] { return report::character_cell(false, script, "Ahmed"); });
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "The elder brother"));
}

TEST(ReportNotes, TitlesAndTheSectionLeftOutWithoutNotes) {
  // The capitals in the middle are no scene heading. The script therefore has two scenes, and the
  // last block is the heading of the second, as the number drawn further down confirms.
  Script script = fountain::parse("INT. KITCHEN - NIGHT\n\nTea.\n\nHALLWAY OF NOTES\n\nEXT. سڑک - رات\n");
  // The title is the place alone, in capitals, without the prefix and the time of day. A heading
  // with neither is trimmed and used whole.
  struct Case { std::string_view heading; const char* title; } cases[] = {
      {"INT. Kitchen - night", "KITCHEN"}, {"  just words  ", "JUST WORDS"}, {"EXT. سڑک - رات", "سڑک"}};
  for (const Case& c : cases) EXPECT_EQ(view::scene_row_title(c.heading, script.vocabulary), c.title);
  EXPECT_FALSE(report::scene_notes_view(false, script)) << "no notes at all";
  // Two notes that must not bring the section up: one with text but on an action block, one on a
  // heading but only white space.
  script.blocks[1].note = "On the action, not a heading";
  script.blocks[0].note = " \n ";
  EXPECT_FALSE(report::scene_notes_view(false, script)) << "blank notes count as none";
  script.blocks.back().note = "Rain all night";
  // An empty optional means no section, so it is checked before the harness below dereferences a
  // second call of the same function.
  std::optional<gui::Element> notes = report::scene_notes_view(true, script);
  ASSERT_TRUE(notes);
  InterfaceLanguage language(true);
  ViewHarness h([&] { return sized(*report::scene_notes_view(true, script), 800); }, {800, 300});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "Rain all night"));
  EXPECT_TRUE(testing::paragraph_with(r, "۲")) << "the second scene's number in Urdu digits";
  h.click({400, 60});
  ASSERT_FALSE(h.messages.empty());
  // The message carries the block's index in the script, not the scene number shown in the row.
  EXPECT_EQ(h.messages.back(), Message(msg::GoToNoteBlock{script.blocks.size() - 1}));
}

TEST(ReportBreakdown, RowsShowTheSceneAndPressToGoThere) {
  ReportData data;
  // Prefix, place and time are given in lower or mixed case because the table is expected to put
  // them in capitals itself.
  SceneRow one;
  one.number = "12A";
  one.prefix = "int.";
  one.place = "Kitchen";
  one.time = "night";
  one.characters = {"A", "B"};
  data.scene_rows = {one, SceneRow{"2", "", "سڑک", "", {}, 5}};
  // 1.4 pages is 11.2 eighths, shown as 11: one page and 3/8. The list is shorter than the rows on
  // purpose, and the row past its end must fall back to the smallest length instead of reading
  // beyond it.
  data.scene_lengths = {1.4f};  // the second row has no length: 1/8
  data.scene_pages = {"12A"};
  Script script;
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    ViewHarness h([&] { return sized(report::scene_breakdown_view(urdu, script, data), 1000); }, {1000, 300});
    const gui::RecordingRenderer r = h.draw();
    for (const char* text : {"INT.", "KITCHEN", "NIGHT", "A, B"}) EXPECT_TRUE(testing::paragraph_with(r, text)) << text;
    // Only the digits change in Urdu; the letter of a number such as 12A stays as it is.
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "۱۲A" : "12A"));
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "۱\u2002۳/۸" : "1 3/8"));
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "۱/۸" : "1/8")) << "a scene without a length";
    const gui::RecordedParagraph* kitchen = testing::paragraph_with(r, "KITCHEN");
    ASSERT_TRUE(kitchen);
    // Presses just inside the place name, wherever the layout put it, so the same lines work in
    // both directions.
    h.click({kitchen->origin.x + 5, kitchen->origin.y + 5});
    ASSERT_FALSE(h.messages.empty());
    // The scene is named by its row position, counted from 0, and not by its number 12A.
    EXPECT_EQ(h.messages.back(), Message(msg::GoToReportScene{0}));
  }
}

// The widths of the drawn segments of a chart: 10 px high, in drawing order.
std::vector<float> segment_widths(const gui::RecordingRenderer& r) {
  // Segments are known by their height alone, so no other part of the chart may be exactly 10 px
  // high.
  std::vector<float> out;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 10) out.push_back(q.bounds.width);
  return out;
}

TEST(ShareChart, SegmentsLeaderAndLegend) {
  using report::ChartItem;
  // The portions are compared as fractions of their own sum, so they need not add up to 1000 or
  // match the width in pixels.
  struct Case {
    const char* name;
    std::vector<ChartItem> items;
    std::vector<float> portions;  // of the drawn segments
    const char* header;           // the leader's percentage and label; null: none
    std::size_t legend_rows;
  };
  // Three to one is 750 and 250 of 1000. In the sliver 199 of 200 is 995, and the single one is
  // listed at 12, above its exact 5, so that it stays visible; its leader has 99.5 percent, shown
  // as 100%. An item of value 0, such as Other, gets neither a segment nor a legend row.
  const Case cases[] = {
      {"three to one", {{"Interior", 3, 11}, {"Exterior", 1, 26}}, {750, 250}, "75%", 2},
      {"a sliver", {{"Interior", 1, 11}, {"Exterior", 199, 26}}, {12, 995}, "100%", 2},
      {"equal leaders", {{"Day", 2, 11}, {"Night", 2, 27}, {"Other", 0, 7}}, {500, 500}, "50%", 2},
      {"all empty", {{"Interior", 0, 11}, {"Exterior", 0, 26}}, {}, nullptr, 0},
  };
  for (const Case& c : cases) {
    ViewHarness h([&] { return sized(report::share_chart(false, "Title", c.items), 500); }, {500, 300});
    const gui::RecordingRenderer r = h.draw();
    const std::vector<float> widths = segment_widths(r);
    // The sizes must agree before the loops below index both lists together.
    ASSERT_EQ(widths.size(), c.portions.size()) << c.name;
    float sum = 0, portions = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) sum += widths[i], portions += c.portions[i];
    for (std::size_t i = 0; i < widths.size(); ++i)
      EXPECT_NEAR(widths[i] / sum, c.portions[i] / portions, 0.01f) << c.name;
    // With every value at 0 there is no leader, so no percent sign may appear anywhere in the
    // chart.
    EXPECT_EQ(static_cast<bool>(c.header), static_cast<bool>(testing::paragraph_with(r, "%"))) << c.name;
    if (c.header) {
      EXPECT_TRUE(testing::paragraph_with(r, c.header)) << c.name;
    }
    std::size_t dots = 0;
    // Each legend row has one 8 × 8 dot; the comparison adds 1 or 0 to the count.
    for (const gui::RecordedQuad& q : r.quads()) dots += q.bounds.width == 8 && q.bounds.height == 8;
    EXPECT_EQ(dots, c.legend_rows) << c.name;
  }
  const std::vector<ChartItem> tie = {{"Day", 2, 11}, {"Night", 2, 27}};
  EXPECT_EQ(report::leading_item(tie), std::optional<std::size_t>(1)) << "the later of equal maxima";
  // An empty chart totals the float epsilon and not 0, so a value divided by the total stays
  // finite.
  EXPECT_FLOAT_EQ(report::chart_total({}), 1.1920929e-7f);
  EXPECT_EQ(report::chart_percent(1, 3), 33u);
  EXPECT_EQ(report::chart_percent(2, 3), 67u);
  // Right to left: the first item's segment at the right.
  InterfaceLanguage language(true);
  ViewHarness h([&] { return sized(report::share_chart(true, "عنوان", {{"اندرونی", 3, 11}, {"بیرونی", 1, 26}}), 500); });
  const gui::RecordingRenderer r = h.draw();
  std::vector<const gui::RecordedQuad*> segments;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 10) segments.push_back(&q);
  ASSERT_EQ(segments.size(), 2u);
  // The first item is found by its palette colour, because the order of drawing need not be the
  // order on screen.
  const auto first = std::find_if(segments.begin(), segments.end(), [](const gui::RecordedQuad* q) {
    return same_colour(q->background.color, view::palette_colour(11));
  });
  ASSERT_NE(first, segments.end());
  for (const gui::RecordedQuad* q : segments) EXPECT_LE(q->bounds.x, (*first)->bounds.x);
  EXPECT_TRUE(testing::paragraph_with(r, "٪"));
}

TEST(ReportItems, ChartsSumTheScenesLengthsByCategory) {
  // Lengths are matched to rows by position. The inside row stands first and third, so Interior
  // and night both get 1.0 + 2.0 = 3.0, and the outside row gives Exterior and day 0.5.
  ReportData data;
  SceneRow inside, outside, both;
  inside.setting = SceneSetting::Interior;
  inside.light = DayNight::Night;
  outside.setting = SceneSetting::Exterior;
  outside.light = DayNight::Day;
  both.setting = SceneSetting::Both;
  data.scene_rows = {inside, outside, inside, both};
  data.scene_lengths = {1.0f, 0.5f, 2.0f};  // the last row has no length and counts none
  const auto settings = report::interior_exterior_items(false, data);
  ASSERT_EQ(settings.size(), 4u);
  EXPECT_EQ(settings[0], (report::ChartItem{"Interior", 3.0f, 11}));
  EXPECT_EQ(settings[1], (report::ChartItem{"Exterior", 0.5f, 26}));
  // The row set to Both is the one without a length, so its category is still listed but stays at
  // 0.
  EXPECT_EQ(settings[2].value, 0.0f);
  EXPECT_EQ(settings[3], (report::ChartItem{"Unmarked", 0.0f, 7}));
  const auto light = report::day_night_items(true, data);
  ASSERT_EQ(light.size(), 3u);
  EXPECT_EQ(light[0], (report::ChartItem{"دن", 0.5f, 11}));
  EXPECT_EQ(light[1], (report::ChartItem{"رات", 3.0f, 27}));
}

TEST(NumberPill, WidthByLengthAndUrduDigits) {
  // A width of 0 in the table means that the pill fits its text. One or two digits get the fixed
  // 26 px in either script, while three characters make it grow.
  struct Case { bool localise; const char* text; float width; const char* shown; } cases[] = {
      {false, "12", 26, "12"}, {false, "1", 26, "1"}, {true, "12", 26, "۱۲"}, {false, "12A", 0, "12A"},
      {true, "123", 0, "۱۲۳"}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return view::number_pill(c.localise, c.text, false); });
    const gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.quads().size(), 1u);
    EXPECT_FLOAT_EQ(r.quads()[0].bounds.height, 20);
    const gui::RecordedParagraph* p = testing::paragraph_with(r, c.shown);
    ASSERT_TRUE(p) << c.text;
    if (c.width > 0) {
      EXPECT_FLOAT_EQ(r.quads()[0].bounds.width, 26) << c.text;
    } else {
      // The expected width is the drawn ink plus 12 px. The wide tolerance is there because ink
      // and the advance used for layout differ a little from glyph to glyph.
      EXPECT_NEAR(r.quads()[0].bounds.width, p->ink.width + 12, 4.0f) << c.text;
    }
  }
  ViewHarness strong([] { return view::number_pill(false, "7", true); });
  EXPECT_TRUE(same_colour(strong.draw().quads()[0].background.color, view::palette_colour(11)));
}

}  // namespace
}  // namespace qirt
