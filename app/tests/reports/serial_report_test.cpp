// The report's serial sections: the episode list and the cast merged across
// the episodes, from summaries the tests make and from real serials built
// through the episode commands, drawn over the shipped fonts in both
// interface languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/reports/report_screen.hpp"
#include "app/reports/serial_tables.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/tests/serial/serial_fixture.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"

namespace qirt {
namespace {

using serial::CharacterWords;
using serial::EpisodeRow;
using serial::EpisodeSummary;
using testing::InterfaceLanguage;
using testing::ViewHarness;
using testing::same_colour;
using testing::sized;

// Episode rows in serial order, the one at `open` being the open episode.
std::vector<EpisodeRow> rows_of(const std::vector<EpisodeSummary>& summaries, std::size_t open) {
  // Each row shares ownership of its own copy of a summary, so the rows stay valid after the
  // caller's list is gone. The position counts from 0 and the episode number from 1. An `open`
  // past the end marks no row.
  std::vector<EpisodeRow> rows;
  for (std::size_t i = 0; i < summaries.size(); ++i)
    rows.push_back(EpisodeRow{std::make_shared<const EpisodeSummary>(summaries[i]), i, static_cast<std::int64_t>(i + 1),
                              i == open});
  return rows;
}

EpisodeSummary cast_of(std::vector<CharacterWords> characters) {
  EpisodeSummary s;
  s.characters = std::move(characters);
  // Sums over the member, since the parameter has been moved from by now. The episode's word count
  // therefore always agrees with its cast.
  for (const CharacterWords& c : s.characters) s.words += c.words;
  return s;
}

// The cast lists are merged without drawing anything. Each record holds a name, the words in all
// episodes, and one entry per episode in serial order.
TEST(SerialCast, MergesByCanonicalNameAndSortsByWordsThenBytes) {
  using report::SerialCastRecord;
  // Ahmad is entered as another spelling of AHMED, so the two are one person in this script. The
  // plain script has no profiles, and there only names that differ in case alone can merge.
  Script with_profile;
  with_profile.profiles.push_back(Profile{"AHMED", "", {"Ahmad"}, std::nullopt});
  const Script plain;
  struct Case {
    const char* name;
    const Script& script;
    std::vector<EpisodeSummary> episodes;
    std::vector<SerialCastRecord> records;
  };
  // Each character is given as name, words and number of listings. Entries per episode hold the
  // words, except that a listing without words is kept as 1: BILAL with 0 words and one listing
  // becomes {1, 0}, while the total stays 0. That 1 keeps present apart from absent. With 5 words
  // each, AL comes before ALI and both before BILAL.
  const Case cases[] = {
      {"another spelling merges under the profile name", with_profile,
       {cast_of({{"AHMED", 10, 2}}), cast_of({{"Ahmad", 5, 1}})},
       {{"AHMED", 15, {10, 5}}}},
      {"names merge whatever their case, kept as first met", plain,
       {cast_of({{"Zara", 4, 1}}), cast_of({{"ZARA", 6, 1}})},
       {{"Zara", 10, {4, 6}}}},
      {"a listing without words still counts as present", plain,
       {cast_of({{"BILAL", 0, 1}}), cast_of({})},
       {{"BILAL", 0, {1, 0}}}},
      {"equal words by name bytes, a prefix first", plain,
       {cast_of({{"BILAL", 5, 1}, {"ALI", 5, 1}, {"ZED", 9, 1}, {"AL", 5, 1}})},
       {{"ZED", 9, {9}}, {"AL", 5, {5}}, {"ALI", 5, {5}}, {"BILAL", 5, {5}}}},
      {"no episodes", plain, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::merge_serial_cast(c.script, rows_of(c.episodes, 0)), c.records) << c.name;
}

TEST(SerialCast, LastSeenAndTheGapSinceThen) {
  using report::LastSeen;
  // The pair is the episode number, counted from 1, and the episodes since. In the first case the
  // last entry above 0 is at index 2, so episode 3, and 6 − 3 leaves a gap of 3. A character never
  // listed is treated as seen in episode 1, which keeps the gap from exceeding the serial's
  // length.
  struct Case { std::vector<std::uint64_t> per_episode; LastSeen seen; } cases[] = {
      {{0, 0, 4, 0, 0, 0}, {3, 3}},  // seen in 3 of 6: three episodes missing
      {{0, 0, 0, 4, 0, 0}, {4, 2}},
      {{1, 0, 1}, {3, 0}},
      {{0, 0}, {1, 1}},  // never listed: episode 1
      {{}, {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(report::last_seen(c.per_episode), c.seen) << c.per_episode.size();
}

TEST(SerialEpisodes, OpensOnThePlaceOfTheFirstScene) {
  // Only the first heading counts, and its place is put in capitals. A heading without a prefix is
  // used whole, and an episode without headings gives an empty text.
  struct Case { std::vector<std::string> headings; const char* shown; } cases[] = {
      {{"INT. Kitchen - night", "EXT. ROAD - DAY"}, "KITCHEN"},
      {{"  no heading words  "}, "NO HEADING WORDS"},
      {{"INT. باورچی خانہ - رات"}, "باورچی خانہ"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EpisodeSummary s;
    s.headings = c.headings;
    EXPECT_EQ(report::opens_on(s), c.shown) << (c.headings.empty() ? "none" : c.headings[0]);
  }
}

// The filled part of each 6 px share bar, in drawing order.
std::vector<gui::RecordedQuad> bar_fills(const gui::RecordingRenderer& r) {
  std::vector<gui::RecordedQuad> out;
  // The unfilled track has the same height, so it is left out by its colour, palette 6, and
  // transparent quads by their alpha.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 6 && q.background.color.a > 0 && !same_colour(q.background.color, view::palette_colour(6)))
      out.push_back(q);
  return out;
}

TEST(SerialEpisodes, RowsShowLabelFirstSceneCountsAndLength) {
  // The bars are measured against each other: 200 words, 100 and none. The last episode has no
  // headings either, which is what brings up the text for an episode not written yet.
  EpisodeSummary full, half, empty;
  full.headings = {"INT. HOUSE - DAY", "EXT. YARD - DAY"};
  full.words = 200;
  half.headings = {"INT. SHOP - NIGHT"};
  half.words = 100;
  empty.words = 0;
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    // The open episode is the one at position 1, the half-length one, so its accent colour cannot
    // be mistaken for a mark of the longest.
    const std::vector<EpisodeRow> rows = rows_of({full, half, empty}, 1);
    ViewHarness h([&] { return sized(report::episodes_view(urdu, rows), 900); }, {900, 400});
    const gui::RecordingRenderer r = h.draw();
    for (const char* text : urdu ? std::vector<const char*>{"اقساط", "پہلا منظر", "قسط ۲", "ابھی لکھی نہیں گئی", "۲۰۰"}
                                 : std::vector<const char*>{"Episodes", "Opens on", "Episode 2", "HOUSE", "SHOP",
                                                            "Not written yet", "200"})
      EXPECT_TRUE(testing::paragraph_with(r, text)) << text;
    const std::vector<gui::RecordedQuad> fills = bar_fills(r);
    // Two fills for three rows, and this must hold before fills[1] is read below.
    ASSERT_EQ(fills.size(), 2u) << "an episode without words fills nothing";
    EXPECT_NEAR(fills[1].bounds.width * 2, fills[0].bounds.width, 1.5f) << "half the words, half the bar";
    EXPECT_TRUE(same_colour(fills[1].background.color, view::palette_colour(11))) << "the open episode's bar";
    EXPECT_FALSE(same_colour(fills[0].background.color, view::palette_colour(11)));
    // Bars fill from the reading start: the half bar shares the full one's left end, or its right end in Urdu.
    const auto right = [](const gui::RecordedQuad& q) { return q.bounds.x + q.bounds.width; };
    if (urdu) {
      EXPECT_NEAR(right(fills[1]), right(fills[0]), 1.5f);
    } else {
      EXPECT_NEAR(fills[1].bounds.x, fills[0].bounds.x, 1.5f);
    }
    const gui::RecordedParagraph* shop = testing::paragraph_with(r, urdu ? "SHOP" : "SHOP");
    ASSERT_TRUE(shop);
    h.click({shop->origin.x + 2, shop->origin.y + 4});
    ASSERT_EQ(h.messages.size(), 1u);
    // Episodes are addressed by position from 0, so the row labelled Episode 2 sends 1.
    EXPECT_EQ(h.messages[0], Message(msg::SwitchEpisode{1})) << "the open episode's own row goes the same way";
  }
  // With no words anywhere the longest episode has 0, and the bars must still come out empty, not
  // full.
  ViewHarness silent([&] { return sized(report::episodes_view(false, rows_of({empty, empty}, 0)), 900); });
  EXPECT_TRUE(bar_fills(silent.draw()).empty()) << "all episodes empty: every bar empty";
}

// The 10 × 14 pips in drawing order.
std::vector<gui::RecordedQuad> pips(const gui::RecordingRenderer& r) {
  std::vector<gui::RecordedQuad> out;
  // Pips are recognised by their exact size, so changing it in the view means changing it here and
  // in the press further down.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.width == 10 && q.bounds.height == 14) out.push_back(q);
  return out;
}

TEST(SerialCast, PipsByStrengthAndTheMissingCharacterPickedOut) {
  // Six episodes; AHMED speaks in all, ZARA last in episode 3, BILAL in 1 and 4 only.
  std::vector<EpisodeSummary> episodes;
  for (std::uint64_t e = 0; e < 6; ++e) {
    std::vector<CharacterWords> cast = {{"AHMED", e == 0 ? 40u : 10u, 1}};
    if (e < 3) cast.push_back({"ZARA", 8, 1});
    // BILAL is listed in the first episode with no words, which gives a faint pip, and speaks 20
    // in the fourth. The other four episodes lack him and must give outlined pips.
    if (e == 0 || e == 3) cast.push_back({"BILAL", e == 0 ? 0u : 20u, 1});
    episodes.push_back(cast_of(cast));
  }
  const Script script;
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    const std::vector<EpisodeRow> rows = rows_of(episodes, 0);
    ViewHarness h([&] { return sized(report::serial_cast_view(urdu, script, rows), 1000); }, {1000, 400});
    const gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "پورے ڈرامے کی کاسٹ" : "Cast across the serial"));
    const std::vector<gui::RecordedQuad> all = pips(r);
    // Three characters by six episodes. The slices below rely on this count and on the rows being
    // drawn one after another in order of words.
    ASSERT_EQ(all.size(), 18u) << "six per character";
    // Rows: AHMED (90 words), ZARA (24), BILAL (20). Peak 40: AHMED's first pip is full.
    std::vector<gui::RecordedQuad> ahmed(all.begin(), all.begin() + 6), bilal(all.begin() + 12, all.end());
    // Pips are put in order by their place on screen, and the order is turned round for Urdu, so
    // that index 0 is the first episode in both languages.
    auto by_x = [](const gui::RecordedQuad& a, const gui::RecordedQuad& b) { return a.bounds.x < b.bounds.x; };
    std::sort(ahmed.begin(), ahmed.end(), by_x);
    std::sort(bilal.begin(), bilal.end(), by_x);
    if (urdu) std::reverse(ahmed.begin(), ahmed.end()), std::reverse(bilal.begin(), bilal.end());
    EXPECT_NEAR(ahmed[0].background.color.a, 1.0f, 1e-4f);
    // A pip's strength runs from 0.25 to 1 with its share of the peak, 40 words: 10 words give
    // 0.25 + 0.75 × 0.25 = 0.4375. A listing without words counts as 1 and gives about 0.27.
    EXPECT_NEAR(ahmed[1].background.color.a, 0.25f + 0.75f * 10 / 40, 1e-4f);
    EXPECT_NEAR(bilal[0].background.color.a, 0.25f + 0.75f * 1 / 40, 1e-4f) << "listed without words: faint";
    EXPECT_EQ(bilal[1].background.kind, gui::Background::Kind::None) << "absent: outlined only";
    EXPECT_TRUE(same_colour(bilal[1].border.color, view::palette_colour(7)));
    // ZARA last seen in episode 3 of 6 (gap 3) in the emphasis colour; BILAL in 4 (gap 2) not.
    const gui::RecordedParagraph* three = testing::paragraph_with(r, urdu ? "قسط ۳" : "Episode 3");
    // AHMED is last seen in episode 6, so these two labels can only belong to ZARA and BILAL.
    // Between them they fix the limit for emphasis: a gap of 2 is still plain, a gap of 3 is not.
    const gui::RecordedParagraph* four = testing::paragraph_with(r, urdu ? "قسط ۴" : "Episode 4");
    ASSERT_TRUE(three && four);
    EXPECT_TRUE(same_colour(three->color, view::palette_colour(19)));
    EXPECT_TRUE(same_colour(four->color, view::palette_colour(9)));
    // The middle of the 10 × 14 pip for episode 4, which must open position 3.
    h.click({bilal[3].bounds.x + 5, bilal[3].bounds.y + 7});
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(msg::SwitchEpisode{3}));
  }
}

struct SerialReport : testing::SerialTest {};

TEST_F(SerialReport, TheSerialSectionsShowFromTwoEpisodes) {
  // One title stands for each of the two serial sections, and both must come and go together:
  // absent with one episode, present from two.
  struct Case { std::size_t episodes; bool urdu; bool shown; } cases[] = {
      {1, false, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    testing::ManualClock fresh;
    // Every case begins with a new app, so no episodes are left from the case before.
    app = testing::plain_app(fresh);
    if (c.episodes == 1) {
      // Reaches a single episode by deleting from two, because a serial cut down to one must lose
      // the sections just like a script that never had more.
      make_serial(2);
      (void)serial::delete_episode(app);  // a serial left with one episode
    } else {
      make_serial(c.episodes);
    }
    app.ui_urdu = c.urdu;
    app.report_open = true;
    InterfaceLanguage language(c.urdu);
    ViewHarness h([&] { return report::screen_view(app); }, {1200, 3000});
    const gui::RecordingRenderer r = h.draw();
    EXPECT_EQ(static_cast<bool>(testing::paragraph_with(r, c.urdu ? "پہلا منظر" : "Opens on")), c.shown) << c.episodes;
    EXPECT_EQ(static_cast<bool>(testing::paragraph_with(r, c.urdu ? "پورے ڈرامے کی کاسٹ" : "Cast across the serial")),
              c.shown)
        << c.episodes;
    // The remaining checks look for content inside the sections, so they apply only where these
    // are shown.
    if (!c.shown) continue;
    EXPECT_TRUE(testing::paragraph_with(r, "ROOM 1 - DAY") || testing::paragraph_with(r, "ROOM 1"));
    EXPECT_TRUE(testing::paragraph_with(r, "AHMED")) << "the first episode's speaker";
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&] { return report::screen_view(app); }, {1200, 1600},
                      std::filesystem::path(dir) / ("report-serial-" + std::to_string(c.episodes) + ".png"));
  }
}

TEST_F(SerialReport, ABlankEpisodeStillShowsTheSerialSections) {
  // Two episodes in all, one with text and one blank. The blank one is open, which is the case
  // where the report has nothing of its own to list.
  make_serial(1);
  (void)serial::add_episode(app);  // the open episode is the new one: an empty heading only
  app.report_open = true;
  ViewHarness h([&] { return report::screen_view(app); }, {1200, 3000});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "Cast across the serial"));
  // The breakdown covers the open episode alone and goes away with its scenes, while the serial
  // sections draw on the other episodes as well.
  EXPECT_FALSE(testing::paragraph_with(r, "Scene breakdown"));
}

}  // namespace
}  // namespace qirt
