// The sidebar's texts and lists: scene rows in English and Urdu, the
// being-typed rule, tab counts, the footer's status line, and a long list
// that builds only the rows near the view while keeping the full height.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/panels/footer.hpp"
#include "app/panels/scene_list.hpp"
#include "app/panels/scene_rows.hpp"
#include "app/view/collectors.hpp"
#include "app/panels/sidebar.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/typing.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/tests/editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/user_interface.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

// Ordinals count from 0. `seen` goes up only at a heading, because the kind is tested first. With
// too few headings the result is 0, which is also a real block, so callers must ask for a heading
// that exists.
std::size_t heading_block(const App& app, std::size_t ordinal) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < app.editor.script.blocks.size(); ++i)
    if (app.editor.script.blocks[i].kind == BlockKind::SceneHeading && seen++ == ordinal) return i;
  return 0;
}

TEST(SceneRowHeights, KeptHeightsFollowEditedHeadingsAndTheVocabulary) {
  // The heights kept from the last frame must be those a thread that kept
  // nothing works out.
  auto afresh = [](const Script& script) {
    // A new thread starts with nothing in its thread-local stores, so it works out each height
    // anew. It is joined before `out` is read.
    std::vector<float> out;
    std::thread([&] { out = scene_row_heights(script.scenes(), script.vocabulary); }).join();
    return out;
  };
  // The headings mix English, Urdu and both. "INSIDE" opens the last one as a plain word until the
  // final step makes it the script's word for INT.
  Script script;
  for (const char* heading : {"INT. HOUSE - DAY", "اندرونی۔ گھر - دن", "EXT. ROAD - NIGHT", "INSIDE ریل گاڑی"})
    script.blocks.push_back(Block::make(BlockKind::SceneHeading, heading));
  struct Step {
    const char* name;
    std::function<void(Script&)> apply;
  };
  // The steps build on one another in one script, so the heights kept after each are the starting
  // point of the next. The last changes no heading's text, only how the last heading is read:
  // heights kept by text alone would miss it.
  const Step steps[] = {
      {"as they are", [](Script&) {}},
      {"a place turned Urdu", [](Script& s) { s.blocks[0].text = "INT. گھر - DAY"; }},
      {"a heading inserted", [](Script& s) { s.blocks.insert(s.blocks.begin() + 1, Block::make(BlockKind::SceneHeading, "EXT. باغ")); }},
      {"a heading removed", [](Script& s) { s.blocks.erase(s.blocks.begin()); }},
      {"the script's own word for INT.", [](Script& s) { s.vocabulary.set(false, Keyword::Interior, "INSIDE"); }},
  };
  for (const Step& step : steps) {
    step.apply(script);
    // The left side runs on the test's own thread, which still holds what the earlier steps left
    // there.
    EXPECT_EQ(scene_row_heights(script.scenes(), script.vocabulary), afresh(script)) << step.name;
  }
}

TEST(SceneRowLengths, RowsShownGetTheLengthsOfTheWholeList) {
  // Lengths run to the next heading placed on the pages: headings with no
  // place (their items taken off the pages) are stepped over.
  std::string text;
  // Scene i gets i % 4 + 1 action lines, 1, 2, 3, 4 and then 1 again, so neighbouring rows differ
  // in length and a result shifted by one row would show.
  for (int i = 0; i < 9; ++i) {
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\n";
    for (int j = 0; j <= i % 4; ++j) text += "Action that fills some of the page, line " + std::to_string(j) + ".\n\n";
  }
  testing::ManualClock clock;
  const App app = testing::app_with_script(clock, text);
  std::vector<std::size_t> headings;
  for (const SceneRef& s : app.editor.script.scenes()) headings.push_back(s.index);
  ASSERT_EQ(headings.size(), 9u);
  // A copy of the layout, so the placed and the unplaced pages can be checked side by side.
  TypesetScript unplaced = app.layout;
  // Headings 3 and 4 stand together, so the length of row 2 has to run on to heading 5, and
  // heading 8 is the last, with none after it to run to.
  for (std::size_t gone : {headings[3], headings[4], headings[8]})
    for (Page& page : unplaced.pages)
      std::erase_if(page.items, [&](const DisplayItem& item) { return item.kind == DisplayItemKind::Text && item.index == gone; });
  // Confirms that the setup works: a heading with its text items gone has no place on the pages,
  // and its neighbour still has one.
  ASSERT_FALSE(locate::caret_rect(unplaced, headings[3], 0));
  ASSERT_TRUE(locate::caret_rect(unplaced, headings[5], 0));
  // The cast gives both pointers the type const TypesetScript*, without which the list in the
  // braces has no single element type.
  for (const TypesetScript* ts : {&app.layout, static_cast<const TypesetScript*>(&unplaced)}) {
    const std::vector<float> all = typeset::scene_page_lengths(*ts, headings);
    // All 45 ranges of the nine rows are tried. With rows 2 to 2 the heading that ends the length,
    // 3 or else 5, lies outside the range, so a reader that looked only at the rows shown would
    // get it wrong.
    for (std::size_t first = 0; first < headings.size(); ++first)
      for (std::size_t last = first; last < headings.size(); ++last)
        EXPECT_EQ(scene_lengths_of_rows(*ts, headings, first, last),
                  std::vector<float>(all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(last + 1)))
            << "rows " << first << "-" << last << (ts == &unplaced ? ", some headings unplaced" : "");
  }
}

TEST(SceneRowText, TitleDetailsAndLength) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock,
                                     "EXT. ROOF - NIGHT\n\nWind.\n\nاندرونی۔ گھر - رات\n\nہوا۔\n\n"
                                     "> EPISODE TWO <\n\nINT.\n\nA room.\n");
  app.editor.script.blocks[0].story_day = 2;
  // Emptied after parsing, so the block stays a heading while its text has nothing to show. The
  // row then takes its title from the centred line above it.
  app.editor.script.blocks[heading_block(app, 2)].text.clear();  // a blank heading after the centred title
  struct Case {
    std::size_t scene;
    float pages;
    bool urdu_ui;
    std::string title, details_line;
    std::size_t colour;
    bool rtl;
  };
  // Lengths are told in eighths of a page: 0.375 is 3/8, 1.4 is 1 and 3/8 (0.4 of a page is 3.2
  // eighths), and 0.01 still shows as 1/8. A whole page has no fraction. The marks U+2066 and
  // U+2069 isolate the length as left-to-right text, so it keeps its order inside an Urdu line.
  const Case cases[] = {
      {0, 0.375f, false, "ROOF", "Day 2  ·  EXT.  ·  NIGHT  ·  \u20663/8\u2069", 9, false},
      {0, 1.4f, false, "ROOF", "Day 2  ·  EXT.  ·  NIGHT  ·  \u20661\u20023/8\u2069", 9, false},
      {0, 0.01f, false, "ROOF", "Day 2  ·  EXT.  ·  NIGHT  ·  \u20661/8\u2069", 9, false},
      {1, 1.0f, false, "گھر", "اندرونی، رات، \u20661\u2069", 9, true},
      {1, 1.4f, true, "گھر", "اندرونی، رات، \u2066\u06F1\u2002\u06F3/\u06F8\u2069", 9, true},
      {2, 0.5f, false, "EPISODE TWO", "\u20664/8\u2069", 10, false},
  };
  // The script stays the same and only the interface language changes. The second Urdu case shows
  // what that touches: the digits turn Urdu, while the commas and the direction already follow the
  // heading.
  for (const Case& c : cases) {
    app.ui_urdu = c.urdu_ui;
    const SceneRowText r = scene_row_text(app, heading_block(app, c.scene), c.pages, false);
    EXPECT_EQ(r.title, c.title) << c.scene;
    EXPECT_EQ(r.details_line, c.details_line) << c.scene << " " << c.pages;
    EXPECT_EQ(r.title_colour, c.colour) << c.scene;
    EXPECT_EQ(r.rtl, c.rtl) << c.scene;
  }
  app.ui_urdu = false;
  // Being highlighted goes before the usual colour: the same row gave 9 above and gives 8 here.
  EXPECT_EQ(scene_row_text(app, 0, 1, true).title_colour, 8u) << "the highlighted scene";
  EXPECT_EQ(scene_row_heights(app.editor.script.scenes(), app.editor.script.vocabulary)[1], 54) << "an Urdu place";
}

// A heading typed in lower case is printed in capitals: the list shows its
// place and details as the page does.
TEST(SceneRowText, ALowerCaseHeadingIsListedAsThePageSetsIt) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "EXT. ROOF - NIGHT\n\nWind.\n");
  // Put straight into the block, so no step of typing or parsing can turn it into capitals first,
  // and the row has to do so itself.
  app.editor.script.blocks[0].text = "ext. roof - Night";
  const SceneRowText r = scene_row_text(app, 0, 0.375f, false);
  EXPECT_EQ(r.title, "ROOF");
  EXPECT_EQ(r.details_line, "EXT.  ·  NIGHT  ·  \u20663/8\u2069");
}

// A name still being typed waits until the caret leaves its block; a caret
// that only comes to rest at the end of a heading or a cue changes no count
// (the Places count of a long script flipped as the caret moved over its
// headings).
TEST(SidebarLists, ANameBeingTypedWaitsButACaretAtAnEndChangesNoCount) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HALL - DAY\n\nAMNA\nHello.\n\nINT. ROOF - NIGHT\n\nBILAL\nHi.\n");
  auto& blocks = app.editor.script.blocks;
  // Gives the number of blocks when nothing matches, which is no valid index, so the text asked
  // for must be in the script.
  const auto at = [&](std::string_view text) {
    return static_cast<std::size_t>(std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.text == text; }) -
                                    blocks.begin());
  };
  // Counts what the tabs would list, so a name held back is missing from the number.
  const auto counts = [&] {
    const SidebarLists lists = sidebar_lists(app);
    return std::pair{lists.characters->size(), lists.places->size()};
  };
  // AMNA and BILAL speak, and HALL and ROOF are the places.
  const std::pair<std::size_t, std::size_t> all{2, 2};
  EXPECT_EQ(counts(), all);
  // The last heading and the last cue are the blocks where a rule based on the caret's position
  // alone would hide a name.
  for (std::string_view resting : {"INT. ROOF - NIGHT", "BILAL"}) {
    const std::size_t b = at(resting);
    editor::move_caret_to(app.editor, b, blocks[b].text.size(), false);
    EXPECT_EQ(counts(), all) << "the caret at the end of " << resting;
  }
  // A new cue typed after the last line: hidden while it is typed.
  const std::size_t hi = at("Hi.");
  editor::move_caret_to(app.editor, hi, blocks[hi].text.size(), false);
  (void)main::update(app, testing::editing_fixture::named(gui::NamedKey::Enter));
  (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::Character)});
  // Sent as key presses, since a name is held back for being typed and not for where the caret
  // stands.
  for (const char* c : {"Z", "A", "R", "A"}) (void)main::update(app, testing::editing_fixture::letter(c));
  ASSERT_EQ(blocks[app.editor.caret.block].text, "ZARA");
  EXPECT_EQ(counts(), all) << "ZARA is still being typed";
  (void)main::update(app, testing::editing_fixture::named(gui::NamedKey::ArrowLeft));
  // One step left, still inside the cue, is enough for ZARA to be counted, and the places stay at
  // 2.
  const std::pair<std::size_t, std::size_t> with_zara{3, 2};
  EXPECT_EQ(counts(), with_zara) << "the caret moved before the end";
  (void)main::update(app, testing::editing_fixture::named(gui::NamedKey::ArrowRight));
  // Going back to the end does not hide the name again: the caret stands where it did while
  // typing, but no letter was typed in between.
  EXPECT_EQ(counts(), with_zara) << "back at the end, typing nothing";
  const SidebarLists lists = sidebar_lists(app);
  // The pointers are compared, not the contents: with no name to leave out, the list is handed on
  // without a copy.
  EXPECT_EQ(lists.characters.get(), editor::character_stats(app.editor).get()) << "nothing hidden: the cached list";
}

// The empty state reads from the interface's start: at the right in Urdu,
// where the hint, which wraps, ends its short last line at the right too and
// sets its Latin example in the Latin face.
TEST(SidebarEmptyState, StandsAtTheReadingStart) {
  // Each language gets its own app and harness, so nothing laid out for one side is left for the
  // other.
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    // A single empty heading is a block, yet the sidebar still has to show its empty state: what
    // counts is whether there is text.
    Script blank;
    blank.blocks.push_back(Block::make(BlockKind::SceneHeading, ""));
    app.editor = Editor(std::move(blank));
    app.ui_urdu = urdu;
    app.rail_width = 288;
    testing::ViewHarness h([&] { return testing::sized(view_sidebar(app), 288); }, {288, 700});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* title = testing::paragraph_with(r, urdu ? "ابھی کوئی منظر نہیں" : "No scenes yet");
    // The example heading stays in Latin letters in both languages, so one search finds the hint
    // in either.
    const gui::RecordedParagraph* hint = testing::paragraph_with(r, "INT. HOUSE");
    ASSERT_TRUE(title && hint) << urdu;
    if (urdu) {
      // The margin is 18 px on the reading side, so in Urdu the text ends near 288 - 18 = 270. The
      // ink of the letters may stop a little short of the box, hence the tolerance.
      EXPECT_NEAR(title->ink.right(), 288 - 18, 5.0f);
      EXPECT_NEAR(hint->ink.right(), 288 - 18, 5.0f);
    } else {
      EXPECT_NEAR(title->ink.x, 18, 3.0f);
      EXPECT_NEAR(hint->ink.x, 18, 3.0f);
    }
    EXPECT_GT(hint->ink.height, 20.0f) << "the hint wraps";
    // The face is looked for on the span that holds HOUSE, since the hint may be made of several
    // spans with different fonts. A span with no font of its own does not count.
    const bool latin_face = std::any_of(hint->spans.begin(), hint->spans.end(), [](const gui::Span& sp) {
      return sp.text.find("HOUSE") != std::string::npos && sp.font && sp.font->family == "Figtree";
    });
    EXPECT_TRUE(latin_face) << urdu;
  }
}

TEST(SidebarLists, BlankScriptCountsNoScenes) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HALL - DAY\n\nA.\n");
  EXPECT_EQ(sidebar_scene_count(app.editor), 1u);
  Script blank;
  // Spaces alone are as good as nothing: the heading is there, but the count is 0.
  blank.blocks.push_back(Block::make(BlockKind::SceneHeading, "  "));
  EXPECT_EQ(sidebar_scene_count(Editor(std::move(blank))), 0u);
}

TEST(SidebarFooter, StatusLine) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HALL - DAY\n\nOne two three four.\n");
  const std::string page = "Page 1 of 1";
  // The eight words are four in the action and four in the heading, where the dash standing
  // between spaces counts as one.
  EXPECT_EQ(sidebar_status_text(app), page + "   ·   8 words   ·   ≈ 1 min");
  // Bytes 0 to 7 of the action are "One two", two of the eight words.
  app.editor.anchor = {1, 0};
  app.editor.caret = {1, 7};
  EXPECT_EQ(sidebar_status_text(app), page + "   ·   2 of 8 words") << "a selection drops the minutes";
  // The selection is closed again, so the lines below change because of the goal and not because
  // of the selection.
  app.editor.anchor = app.editor.caret;
  app.daily_goal = 500;
  // This check alone would prove little, since the wide separator contains the narrow one. The
  // next line rules the wide one out.
  EXPECT_NE(sidebar_status_text(app).find("  ·  "), std::string::npos);
  EXPECT_EQ(sidebar_status_text(app).find("   ·   "), std::string::npos) << "a goal narrows the separator";
  app.daily_goal = 0;
  app.ui_urdu = true;
  EXPECT_NE(sidebar_status_text(app).find("  |  "), std::string::npos);
  EXPECT_GE(sidebar_progress(app), 0.001f);
}

// The status line stays one line in the sidebar it is given: when it does
// not fit, the minutes give way first, and the page part always stays.
TEST(SidebarFooter, StatusLineKeepsToOneLineInItsSidebar) {
  // Sixty scenes of 89 words, 5 in the heading and 14 in each of six lines, make 5340, so the page
  // and word counts have several digits and the line is long enough to need fitting.
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\n";
    for (int j = 0; j < 6; ++j) text += "Ahmed pours the tea slowly and looks out at the rain on the road.\n\n";
  }
  struct Case {
    bool urdu;
    float rail;
    bool minutes;
  };
  // The same 288 px hold the full English line but not the Urdu one, which gets its minutes back
  // at 480. This shows that the width decides and not the language.
  const Case cases[] = {{false, 288, true}, {true, 288, false}, {true, 480, true}};
  for (const Case& c : cases) {
    testing::InterfaceLanguage language(c.urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, text);
    app.ui_urdu = c.urdu;
    app.rail_width = c.rail;
    testing::ViewHarness h([&] { return testing::sized(sidebar_footer(app), c.rail); }, {c.rail, 200});
    const std::string page = c.urdu ? "صفحہ" : "Page";
    const std::string minutes = c.urdu ? "منٹ" : "min";
    // Found by the word for page, the part that stays even when the line is shortened.
    std::optional<gui::InspectedWidget> status;
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.paragraph && w.paragraph->text.find(page) != std::string::npos) status = w;
    ASSERT_TRUE(status) << c.urdu;
    // The height of one line is taken from the setting for this very text at size 12. Staying
    // under one and a half times that leaves room for rounding but not for a second line.
    const ui::TextSetting one_line = ui::text_setting(status->paragraph->text, 12);
    EXPECT_LT(status->bounds.height, 1.5f * one_line.size * one_line.line_height) << "one line: " << status->paragraph->text;
    // The line has to end 18 px before the sidebar's edge, at 270 in a sidebar of 288.
    EXPECT_LE(status->bounds.right(), c.rail - 10 - 8) << status->paragraph->text;
    EXPECT_EQ(status->paragraph->text.find(minutes) != std::string::npos, c.minutes) << status->paragraph->text;
    // sidebar_status_text knows no width and keeps the minutes; shortening is done where the
    // footer is laid out. A caller that needs a fitted line cannot take it from here.
    EXPECT_EQ(sidebar_status_text(app).find(minutes) != std::string::npos, true) << "unbounded, every part";
  }
}

TEST(SceneList, ALongListBuildsOnlyNearRowsAndKeepsItsHeight) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThing.\n\n";
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, text);
  app.viewport_height = 600;
  // The list is scrolled 8100 px down with 600 px in view, far from both ends, so rows are left
  // out above as well as below.
  app.scene_list_scroll = {150 * 54.0f, 600};
  const auto heights = scene_row_heights(app.editor.script.scenes(), app.editor.script.vocabulary);
  // Each row adds its own height and a gap of 4, and one more 4 stands outside the rows. This has
  // to agree with the list's own spacing.
  float full = 4;
  for (float h : heights) full += h + 4;
  testing::ViewHarness view([&] { return view_scene_list(app); }, {288, 600});
  const auto widgets = view.inspect();
  const auto built = [&](std::string_view title) {
    return std::any_of(widgets.begin(), widgets.end(), [&](const gui::InspectedWidget& w) {
      return w.paragraph && w.paragraph->text.find(title) != std::string::npos;
    });
  };
  // The search is for part of a text, so "ROOM 10" also stands for ROOM 100 to ROOM 109: none of
  // those may be built either. "ROOM 150" can only match itself among 300 rooms.
  EXPECT_TRUE(built("ROOM 150"));
  EXPECT_FALSE(built("ROOM 10"));
  EXPECT_FALSE(built("ROOM 290"));
  // The scrollable's content (the first child of the root) is as tall as the whole list.
  const gui::Node& root = view.layout();
  ASSERT_FALSE(root.children.empty());
  // The rows left out must still take up their height. If they did not, the scrollbar and the
  // place of each row would shift as rows come and go.
  EXPECT_NEAR(root.children.front().size.height, full, 1.0f);
}

// 2025-03-07, midnight UTC.
constexpr std::int64_t march_7 = 20154 * 86400;

// Sets the day's key and its finish; the other fields keep their defaults.
WritingDay written(const char* key, std::uint32_t words) {
  WritingDay d;
  d.day = key;
  d.finish = words;
  return d;
}

// A streak is not broken by a today that has nothing yet: two days up to yesterday still give 2.
// With a goal of 500, today's 9 words add nothing, so that case also gives 2, while with no goal
// the same 9 words make it 3.
TEST(SidebarFooter, StreakMarkFromTwoDays) {
  struct Case {
    const char* what;
    std::vector<WritingDay> days;
    std::uint32_t goal;
    bool urdu;
    std::optional<std::string> count;  // none: no mark
    // Palette entry 10 while today does not count yet, 11 once it does.
    std::size_t flame = 10;
  };
  const Case cases[] = {
      {"one day", {written("2025-03-06", 50)}, 0, false, std::nullopt},
      {"two days, nothing today", {written("2025-03-05", 50), written("2025-03-06", 50)}, 0, false, "2"},
      {"three days with today", {written("2025-03-05", 9), written("2025-03-06", 9), written("2025-03-07", 9)}, 0,
       false, "3", 11},
      {"Urdu", {written("2025-03-05", 50), written("2025-03-06", 50)}, 0, true, "\u06F2 دن"},
      {"today short of the goal", {written("2025-03-05", 600), written("2025-03-06", 600), written("2025-03-07", 9)},
       500, false, "2"},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    // Noon on 7 March 2025, so the keys 2025-03-05 and 2025-03-06 are the two days just before
    // today.
    app.wall_clock = {[] { return march_7 + 12 * 3600; }, [] { return std::int64_t{0}; }};
    Script script;
    script.blocks = {Block{BlockKind::Action, "one two three"}};
    // The days have to be in the script before it is moved into the editor on the next line.
    script.writing = c.days;
    app.editor = Editor(std::move(script));
    app.daily_goal = c.goal;
    app.ui_urdu = c.urdu;
    testing::InterfaceLanguage language(c.urdu);
    testing::ViewHarness view([&] { return sidebar_footer(app); }, {288, 80});
    const gui::RecordingRenderer drawn = view.draw();
    std::vector<gui::RecordedSvg> flames;  // 12 px; the report's chart is 14
    for (const gui::RecordedSvg& svg : drawn.svgs())
      if (svg.bounds.width == 12) flames.push_back(svg);
    // One day is no streak yet, so there is neither text nor flame. The loop moves on here because
    // the checks below read c.count, which is empty in this case.
    if (!c.count) {
      EXPECT_LT(footer_streak(app), 2u) << c.what;
      EXPECT_TRUE(flames.empty()) << c.what << ": no flame";
      continue;
    }
    EXPECT_EQ(streak_days_text(c.urdu, footer_streak(app)), *c.count) << c.what;
    EXPECT_TRUE(testing::paragraph_with(drawn, *c.count)) << c.what;
    // Asserted before front() is read, which needs at least one flame.
    ASSERT_EQ(flames.size(), 1u) << c.what;
    EXPECT_EQ(flames.front().tint, palette_colour(c.flame)) << c.what;
  }
}

// The sidebar's parts are kept from one view pass to the next while what they
// show is unchanged. After every edit the kept sidebar draws what one built
// afresh draws: a new scene's heading, a row that moved to the next page,
// the word count after typing, a hovered row's menu, the other tabs.
TEST(SidebarKeptParts, ShowWhatEachEditChanged) {
  using testing::editing_fixture::letter;
  using testing::editing_fixture::named;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. HALL - DAY\n\nOne two three.\n\nAMNA\nHello there.\n\nINT. ROOF - NIGHT\n\nFour five.\n");
  app.rail_width = 288;
  // The view lives through the whole test, so its parts are carried from edit to edit.
  // matches_fresh sets it against a new one each time.
  testing::KeptView kept([&] { return testing::sized(view_sidebar(app), 288); }, {288, 700});
  const auto shown = [&](std::string_view text) { return kept.shows(text); };
  const auto pass = [&](const std::string& what) { EXPECT_TRUE(kept.matches_fresh()) << what; };
  // Sends one key for each byte, which is right for plain English letters only; Urdu text would be
  // cut in the middle of a character.
  const auto type = [&](std::string_view s) {
    for (char c : s) (void)main::update(app, c == '\n' ? named(gui::NamedKey::Enter) : letter(std::string(1, c)));
  };
  // Moves to the last block that reads so, and leaves the caret where it is when none does.
  const auto end_of = [&](std::string_view text) {
    const auto& blocks = app.editor.script.blocks;
    for (std::size_t b = 0; b < blocks.size(); ++b)
      if (blocks[b].text == text) editor::move_caret_to(app.editor, b, text.size(), false);
  };
  // Both hold before any edit, so when "p. 2" shows later, the edits brought it about.
  ASSERT_TRUE(shown("ROOF"));
  ASSERT_FALSE(shown("p. 2"));

  end_of("Four five.");
  // Taken before typing, to show below that the text did change. Otherwise a footer left as it was
  // would pass unseen.
  const std::string words_before = word_count_text(app);
  type(" Six seven.");
  pass("typed words");
  EXPECT_NE(word_count_text(app), words_before);
  EXPECT_TRUE(shown(word_count_text(app)));

  type("\n");
  (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::SceneHeading)});
  // The closing Enter leaves the heading, so the caret is no longer in the place just typed.
  type("EXT. GARDEN - DAY\n");
  pass("a new scene");
  EXPECT_TRUE(shown("GARDEN"));

  end_of("One two three.");
  // Forty short blocks in the first scene are enough to push later headings over the page's end.
  // Their own text is untouched, so a row kept only by its heading would still show the old page.
  for (int i = 0; i < 40; ++i) type("\nGo.");
  pass("the scenes below pushed a page on");
  EXPECT_TRUE(shown("p. 2"));

  // The order counts: the characters tab has to be open before a character in it can be hovered.
  const std::pair<const char*, Message> steps[] = {
      {"a row hovered", msg::HoverSceneRow{1}},         {"no row hovered", msg::HoverSceneRow{std::nullopt}},
      {"the characters", msg::SetRailTab{1}},           {"a character hovered", msg::HoverCharacter{"AMNA", true}},
      {"the places", msg::SetRailTab{2}},
  };
  for (const auto& [what, m] : steps) {
    (void)main::update(app, m);
    pass(what);
  }
  // The last step left the places tab open, so GARDEN is read from the list of places here and not
  // from a scene's row.
  EXPECT_TRUE(shown("GARDEN"));
}

}  // namespace
}  // namespace qirt::view

namespace qirt::view {
namespace {

// What `build` draws when made from nothing: a thread of its own has none of
// the parts the view keeps from one pass to the next (row texts and heights,
// the fitted status line, measured widths) and a new widget tree.
gui::RecordingRenderer drawn_afresh(const std::function<gui::Element()>& build, gui::Size window) {
  // Optional only because the drawing is made on another thread and has to be handed back. The
  // join comes before the move, and while the thread runs this one just waits, so `build` can read
  // the app without a lock.
  std::optional<gui::RecordingRenderer> drawn;
  std::thread([&] { drawn = testing::ViewHarness(build, window).draw(); }).join();
  return std::move(*drawn);
}

::testing::AssertionResult same_texts(const gui::RecordingRenderer& kept, const gui::RecordingRenderer& fresh) {
  // same_drawing decides. The texts listed below are there to make a failure readable, so two
  // equal lists can still belong to drawings that differ in some other way.
  if (testing::same_drawing(kept, fresh)) return ::testing::AssertionSuccess();
  auto result = ::testing::AssertionFailure() << "kept:";
  for (const gui::RecordedParagraph& p : kept.paragraphs()) result << " \"" << p.text << "\"";
  result << "\nfresh:";
  for (const gui::RecordedParagraph& p : fresh.paragraphs()) result << " \"" << p.text << "\"";
  return result;
}

// Each scene is four blocks: heading, action, cue and speech. Scene n therefore starts at block
// 4n, which the fixed block numbers in the tests below rely on: block 5 is the action of ROOM 1
// and block 9 that of ROOM 2.
std::string scenes_text(int scenes) {
  std::string text;
  for (int i = 0; i < scenes; ++i) {
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThe rain keeps on against the window.\n\n";
    text += "AMNA\nWe should have left before the storm.\n\n";
  }
  return text;
}

// After every edit that changes what the sidebar reads, the sidebar kept from
// pass to pass draws what one built from nothing draws: its scene rows (their
// numbers, pages and lengths), its tabs' counts and its footer (the page,
// words and minutes, today's words against the goal).
TEST(SidebarKeptParts, DrawWhatASidebarBuiltFromNothingDraws) {
  using testing::editing_fixture::letter;
  using testing::editing_fixture::named;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, scenes_text(60));
  // The clock reads this variable by reference. The step "the next day" moves it on by 86400
  // seconds and sends no message, so the footer has to notice the new day from the clock alone.
  std::int64_t now = march_7 + 12 * 3600;
  app.wall_clock = {[&now] { return now; }, [] { return std::int64_t{0}; }};
  app.rail_width = 288;
  app.viewport_height = 700;
  // Wider than the sidebar at the start, so it still fits after the drag to 360.
  const gui::Size window{440, 700};
  // rail_width is read at every build, so the kept and the fresh sidebar both follow the drag.
  const auto build = [&] { return testing::sized(view_sidebar(app), app.rail_width); };
  testing::ViewHarness kept(build, window);
  const auto type = [&](std::string_view s) {
    for (char c : s) (void)main::update(app, c == '\n' ? named(gui::NamedKey::Enter) : letter(std::string(1, c)));
  };
  const auto to_end_of_block = [&](std::size_t b) {
    editor::move_caret_to(app.editor, b, app.editor.script.blocks[b].text.size(), false);
  };
  const testing::TempFolder folder("qirt-sidebar-kept");
  const std::filesystem::path other = folder.path / "other.fountain";
  {
    // The inner scope closes the stream, so the file is complete long before the step that opens
    // it.
    std::ofstream out(other);
    out << "INT. SHOP - NIGHT\n\nShelves.\n\nBILAL\nClosed.\n\nEXT. STREET - NIGHT\n\nEmpty.\n";
  }
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // The steps run in this order on one app, and several rely on where the one before left the
  // caret: " LATER" goes into the heading just added, and the lines of "the same scene made
  // longer" follow those typed before them.
  const Step steps[] = {
      {"typing in a scene", [&] { to_end_of_block(5); type(" and the light comes through"); }},
      {"typing words in a speech", [&] { to_end_of_block(3); type(" Then we wait"); }},
      {"Enter and a new scene heading",
       [&] {
         // Block 9 is the action of ROOM 2, so the new scene opens in the middle of that one and
         // takes over the speech below it, and the scenes after it move up by one number.
         to_end_of_block(9);
         type("\n");
         (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::SceneHeading)});
         (void)main::update(app, msg::TypedText{"بیرونی۔ باغ - دن"});  // an Urdu row is the taller
       }},
      {"typing in a heading", [&] { type(" LATER"); }},
      {"lines that push the scenes below a page on",
       [&] {
         // Thirty lines in the very first scene move what comes after it, though the headings
         // below keep their texts.
         to_end_of_block(1);
         for (int i = 0; i < 30; ++i) type("\nGo on.");
       }},
      {"the same scene made longer", [&] { for (int i = 0; i < 12; ++i) type("\nOn."); }},
      {"a scene deleted", [&] { (void)main::update(app, msg::DeleteScene{3}); }},
      {"undo", [&] { (void)main::update(app, MessageTag::Undo); }},
      {"undo again", [&] { (void)main::update(app, MessageTag::Undo); }},
      {"redo", [&] { (void)main::update(app, MessageTag::Redo); }},
      {"a paste of many blocks",
       [&] {
         to_end_of_block(5);
         (void)main::update(app, msg::PasteText{"\n\nINT. CELLAR - NIGHT\n\nDark.\n\nZARA\nWho is there?\n\n"
                                                "EXT. YARD - DAY\n\nSun.\n\nINT. ATTIC - DAY\n\nDust.\n"});
       }},
      {"a goal set", [&] { (void)main::update(app, msg::SetDailyGoal{500}); }},
      {"words toward the goal", [&] { to_end_of_block(5); type(" more words again"); }},
      {"the next day", [&] { now += 86400; }},
      {"the goal cleared", [&] { (void)main::update(app, msg::SetDailyGoal{0}); }},
      {"zoom", [&] { (void)main::update(app, msg::ZoomBy{1.25f}); }},
      {"the window resized", [&] { (void)main::update(app, msg::WindowResized{1000, 640}); }},
      {"the sidebar widened",
       [&] {
         (void)main::update(app, MessageTag::RailDragStarted);
         (void)main::update(app, msg::RailDragMoved{{360, 300}});
         (void)main::update(app, MessageTag::RailDragEnded);
       }},
      {"the list scrolled", [&] {
         (void)main::update(app, msg::SceneListScrolled{gui::Viewport{{0, 1500}, {0, 0.4f}, {0, 0, 360, 600}, {0, 0, 360, 4000}}});
       }},
      {"text selected", [&] { editor::move_caret_to(app.editor, 5, 3, true); }},
      {"a script opened in its place",
       [&] { (void)main::update(app, msg::OpenFileChosen{msg::FileChoice{other.string(), 0}}); }},
      {"typing in the opened script", [&] { to_end_of_block(1); type(" Quiet."); }},
      {"the characters tab", [&] { (void)main::update(app, msg::SetRailTab{1}); }},
      {"the places tab", [&] { (void)main::update(app, msg::SetRailTab{2}); }},
      {"the scenes tab", [&] { (void)main::update(app, msg::SetRailTab{0}); }},
  };
  for (const Step& step : steps) {
    step.apply();
    // The kept tree is brought up to date first and only then drawn. Drawn without this it would
    // show the step before.
    kept.rebuild();
    EXPECT_TRUE(same_texts(kept.draw(), drawn_afresh(build, window))) << step.what;
  }
  // Shows that the other script really was opened; otherwise the last steps would have run on the
  // old one and still agreed. The typing after it went into block 1, so the heading is unchanged.
  EXPECT_EQ(app.editor.script.blocks.front().text, "INT. SHOP - NIGHT");
}

// The scene list scrolled a row or so at a time, as the wheel does, with edits
// between. Its rows are kept from pass to pass while they stand in the view,
// though each scroll moves them to other places among the list's children:
// after every step the kept list draws what a list built from nothing draws,
// and a press on a row names that row.
TEST(SceneListKeptRows, ScrolledAndEditedDrawWhatAListBuiltFromNothingDraws) {
  using testing::editing_fixture::letter;
  using testing::editing_fixture::named;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, scenes_text(80));
  app.rail_width = 288;
  app.viewport_height = 600;
  const gui::Size window{288, 9000};  // tall enough to show every row built, wherever the list stands
  const auto build = [&] { return view_scene_list(app); };
  testing::ViewHarness kept(build, window);
  float offset = 0;
  const auto scroll_by = [&](float dy) {
    // Held at 0, since a list cannot be scrolled above its start.
    offset = std::max(0.0f, offset + dy);
    (void)main::update(app, msg::SceneListScrolled{gui::Viewport{{0, offset}, {0, 0}, {0, 0, 288, 600}, {0, 0, 288, 9000}}});
  };
  const auto type = [&](std::string_view s) {
    for (char c : s) (void)main::update(app, c == '\n' ? named(gui::NamedKey::Enter) : letter(std::string(1, c)));
  };
  const auto to_end_of_block = [&](std::size_t b) {
    editor::move_caret_to(app.editor, b, app.editor.script.blocks[b].text.size(), false);
  };
  // Used after edits as well as scrolls, because an edit can change a row without moving it and a
  // scroll can move a row without changing it.
  const auto check = [&](const std::string& what) {
    kept.rebuild();
    EXPECT_TRUE(same_texts(kept.draw(), drawn_afresh(build, window))) << what;
  };
  const auto scrolled = [&](const char* what, float dy, int times) {
    // Checked after every single step and not only at the end, with the step's number in the
    // message: a row misplaced for one pass may be right again in the next.
    for (int i = 0; i < times; ++i) {
      scroll_by(dy);
      check(std::string(what) + " " + std::to_string(i));
    }
  };
  // Thirty steps of 40 bring the list to 1200, each step a little different from the height of a
  // row, so the rows meet the view's edge at varying places.
  scrolled("down a row at a time", 40, 30);
  const auto row = kept.draw();
  const gui::RecordedParagraph* room = testing::paragraph_with(row, "ROOM 31");
  ASSERT_NE(room, nullptr);
  // Two pixels inside the text, so the press lands on the row itself. A row that was kept while
  // its place among the children changed must still report its own scene, 31, and not the one that
  // stood there before.
  kept.click({room->origin.x + 2, room->origin.y + 2});
  ASSERT_FALSE(kept.messages.empty());
  EXPECT_EQ(kept.messages.back(), Message(msg::PressSceneRow{31}));
  // Nothing has been added or removed yet, so ordinal 30 is still ROOM 30, a row close to the one
  // just pressed.
  to_end_of_block(heading_block(app, 30));
  type(" LATER");
  check("a heading typed in");
  scrolled("down past the typed heading", 40, 6);
  // The block after the heading is the action of ROOM 34. The new scene is put in below it,
  // becomes scene 35, takes over AMNA's speech and moves each later row on by one.
  to_end_of_block(heading_block(app, 34) + 1);
  type("\n");
  (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::SceneHeading)});
  type("EXT. GARDEN - DAY");
  check("a scene added");
  // Goes back from 1440 to 1120, so rows that were dropped on the way down have to be built again
  // with their new numbers.
  scrolled("up over the added scene", -40, 8);
  (void)main::update(app, msg::DeleteScene{33});
  check("a scene deleted");
  (void)main::update(app, MessageTag::Undo);
  check("undo");
  // A step as tall as the view, 600, leaves few rows or none to keep, unlike the small steps
  // before it: from 1120 to 3520 nearly all rows are replaced each time.
  scrolled("a page at a time", 600, 4);
  // Twelve steps of 25 take it back to 3220. Each is less than a row, so some passes bring in no
  // new row at all and the kept ones must still be drawn right.
  scrolled("back up in small steps", -25, 12);
}

}  // namespace
}  // namespace qirt::view
