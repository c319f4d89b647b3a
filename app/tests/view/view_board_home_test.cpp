// The frames of the board and the home screen: what they show around the
// cards, and where, in both reading directions.

#include <gtest/gtest.h>

#include "app/state/messages/open_home.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/shell/update.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "app/view/board_screen.hpp"
#include "app/view/home_screen.hpp"
#include "qirt/store/file.hpp"
#include "../serial/serial_fixture.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

constexpr gui::Size window{1200, 800};

TEST(BoardScreen, TheNoticeWhileNoSceneHasText) {
  struct Case {
    const char* what;
    const char* fountain;
    bool notice;
  };
  // The first text has words but no scene heading, so the notice depends on scenes and not on the
  // script being empty.
  const Case cases[] = {
      {"text without a heading", "Ahmed pours tea.\n", true},
      {"only blank paragraphs", "\n\n\n", true},
      {"one scene", "INT. HOUSE - DAY\n\nTea.\n", false},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, c.fountain);
    app.board_scope = 0;
    ViewHarness h([&] { return board_screen(app); }, window);
    const gui::RecordingRenderer r = h.draw();
    EXPECT_EQ(testing::paragraph_with(r, "No scenes yet") != nullptr, c.notice) << c.what;
  }
}

TEST(BoardScreen, StatusLineCountTimeAndHintMirroredInUrdu) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    const ui::UiText& t = ui::ui_text(urdu);
    for (int scenes : {1, 3}) {
      testing::ManualClock clock;
      std::string text;
      // One heading and one short paragraph per scene keep even three scenes at about a minute, so
      // the same time label is expected for both counts.
      for (int i = 0; i < scenes; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nSomeone waits.\n\n";
      App app = testing::app_with_script(clock, text);
      app.ui_urdu = urdu;
      app.board_scope = 0;
      ViewHarness h([&] { return board_screen(app); }, window);
      const gui::RecordingRenderer r = h.draw();
      const gui::RecordedParagraph* count = testing::paragraph_with(r, i18n::scene_count(t, urdu, scenes));
      ASSERT_NE(count, nullptr) << scenes;
      EXPECT_NE(testing::paragraph_with(r, i18n::about_minutes(t, urdu, 1)), nullptr) << "a short script reads in a minute";
      // A single card has nowhere to move, so the hint needs at least two.
      EXPECT_EQ(testing::paragraph_with(r, t[ui::slot::drag_a_card_to_move]) != nullptr, scenes > 1) << scenes;
      // The middle of the window is at 600: the count's ink starts in the left half in English and
      // in the right half in Urdu.
      EXPECT_EQ(count->ink.x > window.width / 2, urdu) << "the count leads";
    }
  }
}

using EveryEpisodeBoard = testing::SerialTest;

// The every-episode board shows the episodes the scope loaded: a view pass
// reads no stored episode again, and its count takes an episode whose
// summary is not at hand from that episode's own scenes.
TEST_F(EveryEpisodeBoard, ShowsWhatTheScopeLoadedAndCountsEveryScene) {
  make_serial(3);
  app.board_scope = 0;
  // The scope is changed by message because that step loads the episodes for the board; setting
  // board_scope to 1 by hand would skip it.
  main::update(app, msg::SetBoardScope{true});
  ASSERT_EQ(app.board_scope, 1);
  const std::int64_t second = app.serial->before[1].id;
  // Episode 1's stored image is replaced after the loading, so its heading below can come only
  // from what the scope already holds.
  app.serial->before[0] = store::EpisodeImage::make(app.serial->before[0].id, {1, 2, 3});
  // Without its summary, episode 2 would drop out of a count made from summaries alone, and the
  // total of 3 would not be reached.
  app.serial->summaries.erase(second);
  ViewHarness h([&] { return board_screen(app); }, window);
  const gui::RecordingRenderer r = h.draw();
  EXPECT_NE(testing::paragraph_with(r, "INT. ROOM 1 - DAY"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, "INT. ROOM 2 - DAY"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, i18n::scene_count(ui::ui_text(false), false, 3)), nullptr);
}

// What the writer does while the board is shown reaches it: a moved episode
// shows in its new place.
TEST_F(EveryEpisodeBoard, FollowsAnEpisodeMovedWhileItIsShown) {
  make_serial(3);
  app.board_scope = 0;
  main::update(app, msg::SetBoardScope{true});
  main::update(app, msg::MoveEpisode{-1});  // episode 3 becomes 2
  std::vector<std::uint64_t> positions;
  for (const auto& [at, script] : app.board_episodes) positions.push_back(at);
  // Positions count from 0 and leave out the open episode. After the move the order is 1, 3, 2:
  // the open episode 3 has position 1, so the others hold 0 and 2.
  EXPECT_EQ(positions, (std::vector<std::uint64_t>{0, 2}));
  // Taller than the usual 800, as both headings must be drawn for their positions to be compared.
  ViewHarness h([&] { return board_screen(app); }, gui::Size{1200, 2000});
  const gui::RecordingRenderer r = h.draw();
  const auto* moved = testing::paragraph_with(r, "INT. ROOM 3 - DAY");
  const auto* after = testing::paragraph_with(r, "INT. ROOM 2 - DAY");
  ASSERT_TRUE(moved && after);
  EXPECT_LT(moved->origin.y, after->origin.y);
}

TEST(HomeScreen, RecentCountOnlyOnceTheCardsAreLoaded) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.recent = {"/tmp/a.qirt", "/tmp/b.qirt", "/tmp/c.qirt"};
  app.home = home::HomeState{};
  // Draws the screen anew at each call and looks for a paragraph that is exactly "3", so a digit
  // inside a longer text is not taken for the count.
  const auto has_count = [&] {
    ViewHarness h([&] { return home_screen(app); }, window);
    const gui::RecordingRenderer r = h.draw();
    for (const gui::RecordedParagraph& p : r.paragraphs())
      if (p.text == "3") return true;
    return false;
  };
  // app.recent already has three paths here, but the count waits for the cards.
  EXPECT_FALSE(has_count()) << "loading";
  app.home->cards = std::vector<home::RecentCard>(3);
  for (std::size_t i = 0; i < 3; ++i) app.home->cards->at(i).path = app.recent[i];
  EXPECT_TRUE(has_count());
}

TEST(HomeScreen, UrduPutsOpenLeftOfNewAndRecentAtTheRight) {
  testing::InterfaceLanguage language(true);
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.ui_urdu = true;
  app.home = home::HomeState{};
  ViewHarness h([&] { return home_screen(app); }, window);
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* open = testing::paragraph_with(r, "اسکرپٹ کھولیں");
  // The button's own label, not the subtitle that starts with the same words.
  const gui::RecordedParagraph* fresh = nullptr;
  for (const gui::RecordedParagraph& p : r.paragraphs())
    if (p.text.find("نیا اسکرپٹ") != std::string::npos && p.text.find("شروع") == std::string::npos) fresh = &p;
  const gui::RecordedParagraph* recent = testing::paragraph_with(r, "حالیہ");
  ASSERT_TRUE(open && fresh && recent);
  EXPECT_LT(open->ink.x, fresh->ink.x);
  EXPECT_GT(recent->ink.x, window.width / 2);
}

TEST(HomeScreen, APressBesideAnOpenCardMenuClosesIt) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.home = home::HomeState{};
  // A list that is loaded but empty leaves the body without cards, so the press below lands on
  // none of them.
  app.home->cards = std::vector<home::RecentCard>{};
  app.home->menu = "/tmp/a.qirt";
  ViewHarness h([&] { return home_screen(app); }, window);
  const gui::RecordedParagraph* recent = testing::paragraph_with(h.draw(), "Recent");
  ASSERT_NE(recent, nullptr);
  h.click({recent->ink.right() + 200, recent->ink.y + recent->ink.height / 2});  // empty space in the body
  // Exactly one message: the press closes the menu and does nothing else. The nullopt names no
  // card, which is how the menu is closed.
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::OpenRecentCardMenu{std::nullopt}));
}

}  // namespace
}  // namespace qirt::view
