/*
 * Drives a reading through main::update and checks both ends: the session state the messages leave
 * behind and the commands that reach the fake player. Events sent by a test wait in a channel
 * until a tick takes them in, so a status is checked after tick(). Reading player.sent() empties
 * the command queue, and the tests use that to see what the latest message alone caused. Events
 * carry a generation and a job index, which the session turns into a script line by adding its
 * line offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/texts.hpp"
#include "reading_fixture.hpp"

namespace qirt {
namespace {
using Kind = PlayerEvent::Kind;
using RK = ReadingStatus::Kind;

using testing::account_voice;

class ReadingTest : public testing::ReadingFixture {
 protected:
  // One voice for the narrator and two more for the characters, so that casting has a choice and a
  // refused voice can still be replaced.
  ReadingTest()
      : ReadingFixture(
            {account_voice("narr", "Narrator"), account_voice("c0", "Chand"), account_voice("c1", "Sitara")}) {}
};

// Uses a plain TEST because the fixture's constructor fills in a key, and this case needs an App
// without one.
TEST(Reading, ReadAloudWithoutAKeyOpensTheSettingsWithAHint) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.readthrough.key = KeyState{KeyState::Kind::None, {}};
  (void)main::update(app, Message(MessageTag::ReadAloud));
  EXPECT_TRUE(app.ai_settings_open);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, ui::ui_text(false)[ui::slot::add_your_elevenlabs_key_under]);
  EXPECT_FALSE(app.readthrough.session);
}

TEST_F(ReadingTest, AReadingFromStartToFinish) {
  send(Message(MessageTag::ReadAloud));
  ASSERT_TRUE(app.readthrough.session);
  EXPECT_EQ(session().status.kind, RK::Ready);
  EXPECT_EQ(session().lines.size(), 6u);
  EXPECT_EQ(session().scene_end, 4u);
  EXPECT_EQ(app.readthrough.subscription.kind, LoadState<Subscription>::Kind::Loading);
  // Kept for the whole test: events must carry this number to count, until reading on starts a new
  // generation.
  const std::uint64_t g = session().generation;

  send(msg::StartReading{0});
  auto sent = player.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, PlayerCommand::Kind::Play);
  EXPECT_EQ(sent[0].generation, g);  // the first play keeps the prepared generation
  ASSERT_EQ(sent[0].jobs.size(), 4u);
  EXPECT_EQ(sent[0].jobs[0], (SynthesisJob{"narr", "eleven_v4", "TEA STALL. NIGHT.", std::nullopt, false}));
  EXPECT_NE(sent[0].jobs[2].voice_id, "narr");  // AHMED has a voice of his own
  EXPECT_EQ(session().status, ReadingStatus::playing(std::nullopt));

  event({Kind::LineStarted, g, 2, 0, {}});
  event({Kind::CharactersUsed, g, 0, 13, {}});
  event({Kind::LineStarted, g - 1, 3, 0, {}});  // another generation: ignored
  (void)tick();
  EXPECT_EQ(session().status, ReadingStatus::playing(2));
  EXPECT_EQ(session().characters_used, 13u);

  // Pausing holds the reading; a new line keeps it paused.
  send(Message(MessageTag::PauseOrResumeReading));
  EXPECT_EQ(player.sent().at(0).kind, PlayerCommand::Kind::Pause);
  event({Kind::LineStarted, g, 3, 0, {}});
  (void)tick();
  // The second argument is the paused flag. The line moves from 2 to 3 while the flag stays set.
  EXPECT_EQ(session().status, ReadingStatus::playing(3, true));
  send(Message(MessageTag::PauseOrResumeReading));
  EXPECT_EQ(player.sent().at(0).kind, PlayerCommand::Kind::Resume);

  event({Kind::Finished, g, 0, 0, {}});
  (void)tick();
  EXPECT_EQ(session().status.kind, RK::Finished);

  // Read on: the rest of the lines, under a new generation.
  send(Message(MessageTag::ReadOn));
  sent = player.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].jobs.size(), 2u);
  EXPECT_GT(sent[0].generation, g);
  EXPECT_EQ(session().line_offset, 4u);
  EXPECT_EQ(session().range_start, 4u);
  EXPECT_EQ(session().range_end, 6u);
  event({Kind::LineStarted, sent[0].generation, 1, 0, {}});
  (void)tick();
  EXPECT_EQ(session().status.current_line, 5u);

  send(Message(MessageTag::StopReading));
  EXPECT_FALSE(app.readthrough.session);
  EXPECT_EQ(player.sent().at(0).kind, PlayerCommand::Kind::Stop);
}

TEST_F(ReadingTest, SteppingLinesStaysInTheRange) {
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  player.sent();
  struct Case {
    std::uint64_t current;
    std::int32_t step;
    std::uint64_t from;
    std::size_t jobs;
  };
  for (auto c : {Case{0, -1, 0, 4}, Case{1, -5, 0, 4}, Case{1, 1, 2, 2}, Case{2, 10, 3, 1}}) {
    event({Kind::LineStarted, session().generation, c.current - session().line_offset, 0, {}});
    (void)tick();
    send(msg::StepReadingLine{c.step});
    auto sent = player.sent();
    ASSERT_EQ(sent.size(), 1u) << c.current << " " << c.step;
    EXPECT_EQ(session().line_offset, c.from);
    EXPECT_EQ(sent[0].jobs.size(), c.jobs);
  }
  // No line current yet: nothing.
  send(msg::StepReadingLine{1});
  // The last step restarted the reading and no LineStarted has followed, so there is no line to
  // step from.
  EXPECT_TRUE(player.sent().empty());
}

TEST_F(ReadingTest, ReadNextSceneAndFailures) {
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  event({Kind::Finished, session().generation, 0, 0, {}});
  (void)tick();
  send(Message(MessageTag::ReadNextScene));
  EXPECT_EQ(session().range_start, 4u);
  EXPECT_EQ(session().range_end, 6u);
  // The caret follows the reading to the block where the second scene begins. Block numbers count
  // script blocks, not reading lines, so this is 6 while the range starts at 4.
  EXPECT_EQ(app.editor.caret.block, 6u);
  // Empties the queue so that the count after the retry covers the retry alone.
  player.sent();

  event({Kind::Failed, session().generation, 1, 0, ElevenError{ElevenError::Kind::Busy, ""}});
  (void)tick();
  EXPECT_EQ(session().status, ReadingStatus::failed(ElevenError{ElevenError::Kind::Busy, ""}, 5));
  send(Message(MessageTag::RetryReading));
  EXPECT_EQ(session().line_offset, 5u);
  EXPECT_EQ(player.sent().size(), 1u);
}

TEST_F(ReadingTest, APaidPlanVoiceIsPutAsideWithOneToast) {
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  // Taken from the job because either c0 or c1 may have been cast for this character; the checks
  // below work for both.
  const std::string ahmed = player.sent().at(0).jobs[2].voice_id;
  event({Kind::Failed, session().generation, 2, 0, ElevenError{ElevenError::Kind::PaidPlanRequired, "paid"}});
  (void)tick();
  EXPECT_EQ(app.readthrough.paid_plan_voices, std::vector{ahmed});
  ASSERT_TRUE(app.toast);
  EXPECT_NE(app.toast->text.find(ahmed == "c0" ? "Chand" : "Sitara"), std::string::npos) << app.toast->text;
  auto sent = player.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(session().line_offset, 2u);
  EXPECT_NE(sent[0].jobs[0].voice_id, ahmed);
}

TEST_F(ReadingTest, ReadSpeedIsHeldToItsRange) {
  struct Case {
    float given, kept;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The order matters: 1.25 comes before NaN and infinity because those two are refused and leave
  // the last good speed in place, while finite values outside 0.5 to 2 are moved to the nearer
  // end.
  for (auto c : {Case{0.2f, 0.5f}, Case{3.0f, 2.0f}, Case{1.25f, 1.25f}, Case{nan, 1.25f},
                 Case{std::numeric_limits<float>::infinity(), 1.25f}}) {
    send(msg::SetReadSpeed{c.given});
    EXPECT_EQ(app.readthrough.speed, c.kept) << c.given;
    // The player reads its speed from this shared cell, so it has to change together with the
    // App's own value.
    EXPECT_EQ(player.handle.speed->load(), c.kept) << c.given;
  }
}

TEST_F(ReadingTest, ThePagesFollowTheLine) {
  app.viewport_height = 300;
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{1});
  event({Kind::LineStarted, session().generation, 5, 0, {}});
  Task t = tick();
  (void)t;
  EXPECT_GT(app.scroll_y, 0.0f);
  // Already in view: no second scroll.
  const float y = app.scroll_y;
  event({Kind::LineStarted, session().generation, 5, 0, {}});
  (void)tick();
  EXPECT_EQ(app.scroll_y, y);
}

TEST_F(ReadingTest, LoadedListsAndAThreadThatCannotStart) {
  // An id missing from the list about to be loaded: the choice has to be dropped, as no such voice
  // could be used.
  app.readthrough.narrator_voice = "gone";
  send(msg::AccountVoicesLoaded{std::vector{account_voice("a", "A")}});
  EXPECT_FALSE(app.readthrough.narrator_voice);
  send(msg::LibraryVoicesLoaded{std::vector{account_voice("a", "A"), account_voice("b", "B")}});
  // Voice "a" is already in the account, so it is left out of the library list and "b" alone
  // remains.
  EXPECT_EQ(app.readthrough.library_voices.value, std::vector{account_voice("b", "B")});

  // Without a player the session has to start one from player_setup, and the replacement
  // start_thread below reports an error without running the function it is given.
  app.readthrough.player.reset();
  auto setup = std::make_shared<PlayerSetup>();
  setup->start_thread = [](std::function<void()>) -> Status { return make_error("no threads left"); };
  app.readthrough.player_setup = setup;
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  EXPECT_EQ(session().status, ReadingStatus::failed(ElevenError{ElevenError::Kind::Other,
                                                                  "read-through thread could not start (no threads left)"},
                                                      0));
  // The program still answers.
  send(Message(MessageTag::RetryReading));
  // The retry meets the same error, so the session has to survive with a failed status.
  EXPECT_EQ(session().status.kind, RK::Failed);
}

}  // namespace
}  // namespace qirt
