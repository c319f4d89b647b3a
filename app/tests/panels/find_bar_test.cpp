// The find bar's texts: the count in both languages, the placeholders and
// each field's alignment by its own text; and the matches it lights.

#include <gtest/gtest.h>

#include "app/panels/editor_area.hpp"
#include "app/panels/find_bar.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

// Calls the find bar's text and alignment helpers on tables of cases, and draws the bar or asks
// the editor area for its input where a whole view matters. The tests write the find fields
// straight into an App, so no search runs. Rows of a table share one App and overwrite every field
// their helper is shown to depend on, so a new case has to set them all.
TEST(FindBar, CountText) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  struct Case {
    std::size_t matches;
    std::optional<std::size_t> current;
    const char* query;
    bool urdu;
    std::string text;
  };
  const Case cases[] = {
      {0, std::nullopt, "", false, ""},
      {0, std::nullopt, "tea", false, "No matches"},
      {0, std::nullopt, "چائے", true, "کچھ نہیں ملا"},
      {12, std::nullopt, "a", false, "12"},
      {12, 2, "a", false, "3 of 12"},
      {1234, 999, "a", false, "1,000 of 1,234"},
      {1234, 999, "a", true, "\u06F1\u066C\u06F0\u06F0\u06F0 از \u06F1\u066C\u06F2\u06F3\u06F4"},
      {3, 7, "a", false, "3"},  // a stale current index counts as none
  };
  for (const Case& c : cases) {
    app.find_matches.assign(c.matches, FindMatch{1, 0, 1});
    // The index counts from zero and the text from one: 999 among 1234 matches reads as 1,000 of
    // 1,234.
    app.find_current = c.current;
    app.find_query = c.query;
    app.ui_urdu = c.urdu;
    EXPECT_EQ(find_count_text(app), c.text) << c.matches << " " << c.query;
  }
}

TEST(FindBar, PlaceholdersAndAlignment) {
  EXPECT_EQ(find_placeholder("Find"), "Find");
  // An Urdu placeholder gets three thin spaces in front, while a Latin one comes back unchanged.
  EXPECT_EQ(find_placeholder("تلاش کریں"), "\u2009\u2009\u2009تلاش کریں");
  struct Case {
    const char* text;
    bool urdu_ui;
    FieldAlignment alignment;
  };
  // Letters decide the side, and digits alone count as left even in the Urdu interface. Only an
  // empty text or bare punctuation falls back to the interface language.
  const Case cases[] = {
      {"tea", true, FieldAlignment::Left},   {"چائے", false, FieldAlignment::Right}, {"12", true, FieldAlignment::Left},
      {"", true, FieldAlignment::Right},     {"", false, FieldAlignment::Left},      {"?!", true, FieldAlignment::Right},
  };
  for (const Case& c : cases) EXPECT_EQ(find_field_alignment(c.text, c.urdu_ui), c.alignment) << c.text;
}

TEST(FindBar, MatchesAreLitOnlyWhileTheBarIsOpen) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.find_matches = {FindMatch{2, 0, 5}};
  // Mode 2 is the closed bar, 0 is find and 1 is replace. The match stays in the App throughout;
  // only the mode decides whether it is lit.
  app.find_mode = 2;
  EXPECT_TRUE(editor_area_input(app, pages_geometry(app)).find_matches.empty());
  app.find_mode = 0;
  EXPECT_EQ(editor_area_input(app, pages_geometry(app)).find_matches, locate::selection_rects(app.layout, 2, 0, 2, 5));
}

TEST(FindBar, ReplaceRowOnlyInReplaceMode) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  testing::InterfaceLanguage english(false);
  app.find_mode = 0;
  testing::ViewHarness find([&] { return find_bar(app); }, {900, 300});
  EXPECT_FALSE(testing::paragraph_with(find.draw(), "Replace all"));
  app.find_mode = 1;
  testing::ViewHarness replace([&] { return find_bar(app); }, {900, 300});
  EXPECT_TRUE(testing::paragraph_with(replace.draw(), "Replace all"));
}

TEST(FindBar, MatchesInOtherEpisodes) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  struct Case {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> counts;
    bool urdu;
    std::string text;
  };
  // Each pair is an episode index from zero and its match count. The counts are summed and the
  // indexes shown from one: {0, 2} and {2, 1234} give 1,236 in episodes 1, 3. A zero count yields
  // no text at all.
  const Case cases[] = {
      {{}, false, ""},
      {{{1, 0}}, false, ""},
      {{{1, 3}}, false, "3 more in episode 2"},
      {{{0, 2}, {2, 1234}}, false, "1,236 more in episodes 1, 3"},
      {{{1, 3}}, true, "قسط \u06F2 میں \u06F3 اور"},
      {{{0, 2}, {2, 3}}, true, "اقساط \u06F1، \u06F3 میں \u06F5 اور"},
  };
  for (const Case& c : cases) {
    app.find_episode_counts = c.counts;
    app.ui_urdu = c.urdu;
    EXPECT_EQ(other_episodes_text(app), c.text) << c.text;
  }
}

}  // namespace
}  // namespace qirt::view
