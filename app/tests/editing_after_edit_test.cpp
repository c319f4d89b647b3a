// The after-edit step: relayout with band flags, completions, panels, the
// read-through, and the keep-caret-visible scroll.

#include <gtest/gtest.h>

#include "app/editing/after_edit.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Flags left from earlier layouts would hide what a test looks for. After this call, a flag that
// is set comes from the relayout under test.
void clear_flags(App& app) {
  for (auto& p : app.pages) p.dirty_bands.fill(false);
}

TEST(AfterEdit, RelayoutMarksOnlyTheBandsWhoseLinesChanged) {
  ManualClock clock;
  App app = app_with_script(clock, long_script(300));
  ASSERT_GT(app.pages.size(), 4u);
  // The view on the last page, so the first pages' bands are not redrawn (and cleared).
  app.viewport_height = 10;
  app.scroll_y = main::page_top(app, app.pages.size() - 1);
  clear_flags(app);
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::type_text(app.editor, "x");
  main::relayout_document(app);
  EXPECT_TRUE(app.pages[0].dirty_bands[0]);
  EXPECT_FALSE(app.pages[0].dirty_bands[7]) << "lines below did not move";
  EXPECT_FALSE(app.pages[1].dirty_bands[3]);
  // New lines push the following ones down, into later pages.
  editor::insert_lines(app.editor, "a\nb\nc");
  main::relayout_document(app);
  // The flags were not cleared between the two relayouts, but band 7 was found clean above, so the
  // second relayout must have set it.
  EXPECT_TRUE(app.pages[0].dirty_bands[7]);
  EXPECT_TRUE(app.pages[1].dirty_bands[4]);
}

TEST(AfterEdit, ALetterOnALongBlocksLastLineLeavesTheBandsOfItsOtherLinesClean) {
  // A block shaped again keeps the lines the letter did not reach, and those
  // lines draw as before: only the bands of the changed line are redrawn,
  // in English and in Urdu.
  struct Case {
    const char* name;
    std::string sentence, end, letter;
  };
  const Case cases[] = {
      {"English", "The rain keeps falling on the tin roof of the stall. ", "End.", "x"},
      {"Urdu", "بارش ٹین کی چھت پر گرتی رہتی ہے اور ہوا چلتی ہے۔ ", "بس", "ت"},
  };
  for (const Case& c : cases) {
    std::string paragraph;
    for (int i = 0; i < 30; ++i) paragraph += c.sentence;
    ManualClock clock;
    App app = app_with_script(clock, "INT. HOUSE - DAY\n\n" + paragraph + c.end + "\n\n" + long_script(200));
    app.viewport_height = 10;
    app.scroll_y = main::page_top(app, app.pages.size() - 1);
    clear_flags(app);
    const std::size_t block = 1;
    const auto first = locate::caret_rect(app.layout, block, 0);
    const auto last = locate::caret_rect(app.layout, block, block_text(app, block).size());
    ASSERT_TRUE(first && last) << c.name;
    ASSERT_EQ(first->page, 0u) << c.name;
    ASSERT_EQ(last->page, 0u) << c.name;
    // A height on the page falls in the band given by dividing it by the band height and dropping
    // the fraction: with bands 80 high, 250 / 80 is 3.125, so band 3.
    const float band = app.layout.page_height / bands_per_page;
    const auto first_band = static_cast<std::size_t>(first->bottom / band);
    const auto last_band = static_cast<std::size_t>(last->top / band);
    // The distance of two makes sure that the band of the block's first line is among those
    // checked as clean below, since the band just before the last line's is left out.
    ASSERT_GE(last_band, first_band + 2) << c.name << ": the block must reach over several bands";
    const std::size_t lines = app.layout.layouts[block]->line_count();
    editor::move_caret_to(app.editor, block, block_text(app, block).size(), false);
    editor::type_text(app.editor, c.letter);
    main::relayout_document(app);
    // One more line would push down the text after the block and rightly mark the bands below, so
    // the case holds only while the count stays the same.
    ASSERT_EQ(app.layout.layouts[block]->line_count(), lines) << c.name << ": the letter must not wrap";
    EXPECT_TRUE(app.pages[0].dirty_bands[last_band]) << c.name;
    // The neighbours of the changed line's band may be marked or not, as a line can reach over a
    // band's edge. With the last line in band 5, bands 0 to 3 and those from 7 on must be clean,
    // while 4 and 6 are not checked.
    for (std::size_t b = 0; b + 1 < last_band; ++b) EXPECT_FALSE(app.pages[0].dirty_bands[b]) << c.name << " band " << b;
    for (std::size_t b = last_band + 2; b < bands_per_page; ++b)
      EXPECT_FALSE(app.pages[0].dirty_bands[b]) << c.name << " band " << b;
    for (std::size_t p = 1; p < app.pages.size(); ++p)
      for (bool dirty : app.pages[p].dirty_bands) EXPECT_FALSE(dirty) << c.name << " page " << p;
  }
}

// Typing over the whole selection shrinks a script of many lines to one letter, so the per-page
// caches must drop entries as well as gain them.
TEST(AfterEdit, RelayoutKeepsOneCacheEntryPerPage) {
  ManualClock clock;
  App app = app_with_script(clock, long_script());
  editor::select_all(app.editor);
  main::update(app, msg::TypedText{"x"});
  EXPECT_EQ(app.pages.size(), app.layout.pages.size());
  EXPECT_EQ(app.band_signatures.size(), app.layout.pages.size());
}

TEST(AfterEdit, SelectionMovesDropCompletionsAndNothingChangedGivesNoTask) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  app.completions = Completions{{"A"}, 2, 0, 1};
  EXPECT_TRUE(editing::after_edit(app, editing::mark(app)).is_none());
  EXPECT_TRUE(app.completions);
  // A mark records the state before a change and after_edit compares against it, so it must be
  // taken first. Here the text stays the same, and the moved caret is enough to drop the list.
  const auto before = editing::mark(app);
  editor::move_caret_to(app.editor, 2, 3, true);
  editing::after_edit(app, before);
  EXPECT_FALSE(app.completions);
}

TEST(AfterEdit, AnEditClosesAStaleNotePanelAndStopsAReading) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  app.scene_note_block = 0;
  app.readthrough.session = playing_reading(1);
  editor::move_caret_to(app.editor, 1, 0, false);
  const auto typed = editing::mark(app);
  editor::type_text(app.editor, "x");
  editing::after_edit(app, typed);
  EXPECT_EQ(app.scene_note_block, 0u) << "its heading is still there";
  EXPECT_FALSE(app.readthrough.session);
  app.readthrough.session = playing_reading(std::nullopt);
  // A fresh mark, because the first letter is already in the script and must not count again.
  const auto sample = editing::mark(app);
  editor::type_text(app.editor, "y");
  editing::after_edit(app, sample);
  EXPECT_TRUE(app.readthrough.session) << "a voice sample plays on";
  // The note panel has the keyboard; its heading changes kind underneath it.
  editor::move_caret_to(app.editor, 0, 0, false);
  // Taken after the caret has moved to the heading, so the change of kind is the one difference
  // that after_edit sees. The kind is set on the caret's block, which is the block the note panel
  // belongs to.
  const auto before = editing::mark(app);
  editor::set_kind(app.editor, BlockKind::Action);
  editing::after_edit(app, before);
  EXPECT_FALSE(app.scene_note_block);
}

TEST(Completions, SteppingWrapsAndABadIndexOnlyDropsTheList) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  app.completions = Completions{{"A", "B", "C"}, 2, 0, 5};
  // One step back from the first of three entries gives 2, and one step on from there gives 3,
  // which wraps to 0.
  editing::step_completion(app, -1);
  EXPECT_EQ(app.completion_selected, 2u);
  editing::step_completion(app, 1);
  EXPECT_EQ(app.completion_selected, 0u);
  const Script before = app.editor.script;
  // The valid indexes are 0 to 2, so 3 is one past the end: the list closes and the script must
  // equal the copy taken before.
  main::update(app, msg::AcceptCompletion{3});
  EXPECT_FALSE(app.completions);
  EXPECT_EQ(app.editor.script, before);
}

// Puts the caret in block 60 of a long script, far enough down that the view can scroll either
// way. The clock is declared before the app because members are built in that order and the app is
// made with it.
struct CaretScroll : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, long_script());
  float top = 0, bottom = 0;
  void SetUp() override {
    app.viewport_height = 600;
    editor::move_caret_to(app.editor, 60, 0, false);
    const auto r = locate::caret_rect(app.layout, 60, 0);
    ASSERT_TRUE(r);
    // The layout measures in points from the top of a page, while scrolling counts pixels from the
    // top of the script. At 1.5 pixels per point, a caret 100 points down its page is 150 pixels
    // below that page's top.
    const float s = main::effective_zoom(app) * main::pixels_per_point;
    top = main::page_top(app, r->page) + r->top * s;
    bottom = main::page_top(app, r->page) + r->bottom * s;
  }
};

TEST_F(CaretScroll, MarginsAndTypewriter) {
  struct Case {
    const char* name;
    bool typewriter, focus;
    float y;
    std::function<float(float, float)> expected;  // of caret top and bottom
  };
  // The view is 600 high. In the second case the caret's bottom stands 530 down, 70 from the lower
  // edge, and the scroll must lift it to 458, which leaves 142 below it. Focus mode keeps a
  // smaller margin: 60 from the edge still scrolls, but to 128. The typewriter puts the caret's
  // middle at 300 wherever it was.
  const Case cases[] = {
      {"50 px below the top edge", false, false, top - 50, [](float t, float) { return t - 128; }},
      {"below the bottom margin", false, false, bottom - 600 + 70, [](float, float b) { return b - 600 + 78 + 64; }},
      {"focus mode margin", false, true, bottom - 600 + 60, [](float, float b) { return b - 600 + 64 + 64; }},
      {"in view", false, false, top - 200, [](float t, float) { return t - 200; }},
      {"typewriter", true, false, 0, [](float t, float b) { return (t + b) / 2 - 300; }},
  };
  for (const Case& c : cases) {
    app.typewriter = c.typewriter;
    app.focus_mode = c.focus;
    // Set afresh for each case, since the call before has moved it.
    app.scroll_y = c.y;
    editing::keep_caret_visible(app);
    EXPECT_NEAR(app.scroll_y, c.expected(top, bottom), 0.01) << c.name;
  }
  app.typewriter = true;
  // Stands 0.9 px off the centre, so the call must leave the scroll alone and give no task.
  app.scroll_y = (top + bottom) / 2 - 300 + 0.9f;
  EXPECT_TRUE(editing::keep_caret_visible(app).is_none()) << "centred within 1 px";
}

// The room wanted above the first line would need a scroll position before the start of the
// script, so the result is held at 0.
TEST_F(CaretScroll, StopsAtTheScriptStart) {
  editor::move_caret_to(app.editor, 0, 0, false);
  app.scroll_y = 100;
  editing::keep_caret_visible(app);
  EXPECT_EQ(app.scroll_y, 0);
}

}  // namespace
}  // namespace qirt
