// The episode list card: one row per episode with its first place and
// length, where each row and "New episode" lead, the list's height limit and
// where the card stands (mirrored for Urdu, higher in focus mode).

#include <gtest/gtest.h>

#include <limits>

#include "app/state/messages/episodes.hpp"
#include "app/view/episode_popover.hpp"
#include "app/view/switch_lists.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// An episode that opens with its first heading, or with `opening` when given.
serial::SharedSummary summary(std::vector<std::string> headings, std::uint64_t words, std::string opening = {}) {
  // Runs before the next line moves `headings` away; afterwards the front could no longer be read.
  // With neither headings nor an opening the text stays empty, which stands for an unwritten
  // episode.
  if (opening.empty() && !headings.empty()) opening = headings.front();
  return std::make_shared<const serial::EpisodeSummary>(serial::EpisodeSummary{std::move(headings), {}, words, opening});
}

// One episode stands before the open one and two after it, so the list reads 1, 2 (open), 3, 4.
// The tests change `app` directly and the view is built from it again.
struct EpisodePopover : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);  // the open episode: "INT. TEA STALL - NIGHT", 16 words
  // The three added episodes cover the detail texts: a place with a length, a length alone (40
  // words), and nothing written (0 words). A viewport of 700 gives the list a limit of 500.
  EpisodePopover() {
    app.episode_list_open = true;
    app.viewport_height = 700;
    app.serial.emplace();
    add(true, 1, summary({"EXT. RIVER BANK - DAY"}, 1200));
    add(false, 3, summary({}, 40));
    add(false, 4, summary({}, 0));
  }
  // The image and its summary must share one id, since the summary is filed under that id and not
  // by place in the list. Within each side, episodes stand in the order they were added.
  void add(bool before, std::int64_t id, serial::SharedSummary s) {
    (before ? app.serial->before : app.serial->after).push_back(store::EpisodeImage::make(id, {}));
    app.serial->summaries[id] = std::move(s);
  }
};

TEST(EpisodeDetail, PlaceAndLengthOrWhatThereIs) {
  struct Case {
    bool urdu;
    const char* place;
    std::uint64_t words;
    const char* detail;
  };
  // The count gets a thousands separator, so 1200 reads "1,200". Without a place there is no
  // separator dot, and 0 words with no place gives a phrase instead of "0 words".
  const Case cases[] = {
      {false, "RIVER BANK", 1200, "RIVER BANK  ·  1,200 words"},
      {false, "", 40, "40 words"},
      {false, "", 0, "Not written yet"},
      {true, "", 0, "ابھی لکھی نہیں گئی"},
  };
  for (const Case& c : cases) EXPECT_EQ(episode_detail_text(c.urdu, c.place, c.words), c.detail) << c.detail;
  const Vocabulary vocabulary;
  struct Title {
    serial::SharedSummary summary;
    const char* title;
  };
  // A heading loses its INT. or EXT. and its time of day, and a title is upper-cased. In the
  // second case the opening differs from the heading and wins: it is trimmed and upper-cased, and
  // "HOUSE" is not used.
  const Title titles[] = {
      {summary({"ext. river bank - day"}, 0), "RIVER BANK"},
      {summary({"INT. HOUSE - DAY"}, 9, "  Rain on the tin roof. "), "RAIN ON THE TIN ROOF."},
      {summary({}, 9, "THE OLD HOUSE"), "THE OLD HOUSE"},
      {summary({}, 0), ""},
  };
  for (const Title& t : titles) EXPECT_EQ(episode_title(*t.summary, vocabulary), t.title) << t.title;
}

TEST(EpisodeList, HeightLimit) {
  struct Case {
    float viewport, limit;
  };
  // The limit is the viewport less 200 with a floor of 160: 700 gives 500, 360 lands exactly on
  // 160, and 300 would give 100 and is raised. NaN must also end at the floor, which a plain
  // comparison can miss.
  const Case cases[] = {{700, 500}, {360, 160}, {300, 160}, {0, 160}, {std::numeric_limits<float>::quiet_NaN(), 160}};
  for (const Case& c : cases) EXPECT_EQ(episode_list_max_height(c.viewport), c.limit) << c.viewport;
}

TEST_F(EpisodePopover, RowsSwitchTheOpenOneClosesAndNewEpisodeAdds) {
  ViewHarness h([this] { return view_episode_popover(app); }, {1000, 800});
  // The harness only collects messages and never applies them to `app`, so the card does not
  // change between clicks. The positions in this one recording therefore serve for each case
  // below.
  const gui::RecordingRenderer r = h.draw();
  for (const char* text : {"Episode 1", "Episode 2", "Episode 3", "Episode 4", "RIVER BANK  ·  1,200 words", "40 words",
                           "Not written yet", "TEA STALL  ·  "})
    EXPECT_TRUE(testing::paragraph_with(r, text)) << text;
  struct Case {
    const char* label;
    Message expected;
  };
  // Switch indexes count from 0 and include the open episode: 1 before it and 1 for itself put
  // "Episode 4" at index 3. The open episode's own row only closes the card.
  const Case cases[] = {{"Episode 1", msg::SwitchEpisode{0}},
                        {"Episode 2", Message(MessageTag::CloseOverlays)},
                        {"Episode 4", msg::SwitchEpisode{3}},
                        {"New episode", Message(MessageTag::AddEpisode)}};
  for (const Case& c : cases) {
    const gui::RecordedParagraph* p = testing::paragraph_with(r, c.label);
    ASSERT_TRUE(p) << c.label;
    // Cleared for each row so that the count of one covers this click's move, press and release
    // together, without messages from the row before.
    h.messages.clear();
    h.click({p->origin.x + 2, p->origin.y + 4});
    ASSERT_EQ(h.messages.size(), 1u) << c.label;
    EXPECT_EQ(h.messages[0], c.expected) << c.label;
  }
}

TEST_F(EpisodePopover, AManyEpisodeListScrollsAndKeepsNewEpisodeInView) {
  // Thirty more rows make 34 with the open episode, far more than the list can show at once.
  for (std::int64_t id = 10; id < 40; ++id) add(false, id, summary({}, 10));
  // 300 less 200 would leave 100, so the list is held at its 160 floor here.
  app.viewport_height = 300;
  ViewHarness h([this] { return view_episode_popover(app); }, {1000, 344});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* add_button = testing::paragraph_with(r, "New episode");
  ASSERT_TRUE(add_button);
  // 192 down, 6 padding, the list's 160, the gap and the rule and the button's padding.
  EXPECT_LT(add_button->origin.y, 192 + 6 + 160 + 6 + 1 + 6 + 8 + 2);
  // Far rows lie below the list's clip, out of the card.
  if (const gui::RecordedParagraph* far = testing::paragraph_with(r, "Episode 30")) {
    // A far row may also be left out of the recording, which passes too. When it is recorded, its
    // ink has to start at or below the clip's bottom edge, so none of it shows.
    EXPECT_GE(far->ink.y, far->clip.bottom());
  }
}

TEST_F(EpisodePopover, TheCardStandsUnderTheSidebarsTop) {
  struct Case {
    bool urdu, focus;
    float top;
  };
  const Case cases[] = {{false, false, 192}, {true, false, 192}, {false, true, 56}};
  for (const Case& c : cases) {
    // The theme's language is set apart from `app.ui_urdu`, and both have to agree before the
    // harness builds the view. The guard puts English back at the end of each round.
    testing::InterfaceLanguage language(c.urdu);
    app.ui_urdu = c.urdu;
    app.focus_mode = c.focus;
    ViewHarness h([this] { return view_episode_popover(app); }, {1000, 800});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* first = testing::paragraph_with(r, c.urdu ? "قسط ۱" : "Episode 1");
    ASSERT_TRUE(first);
    // With the card's top at 192 and 6 of padding, the first text must start between 198 and 212;
    // in focus mode, with the top at 56, between 62 and 76.
    EXPECT_GT(first->origin.y, c.top + 6);
    EXPECT_LT(first->origin.y, c.top + 6 + 14);
    // The card is narrower than the sidebar by 12 on each side. In Urdu it is measured from the
    // window's right edge, so its left side lies at 1000 - 12 - card_width.
    const float card_width = app.rail_width - 24;
    if (c.urdu) {
      EXPECT_GT(first->origin.x, 1000 - 12 - card_width);
    } else {
      EXPECT_LT(first->origin.x, 12 + card_width);
      EXPECT_GT(first->origin.x, 12);
    }
  }
}

}  // namespace
}  // namespace qirt::view
