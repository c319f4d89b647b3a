/*
 * Checks what voices do around a reading: previews, the narrator sample, voices added from the
 * library, and stepping between scenes before anything plays. A preview shares the player with the
 * reading but has its own generation, which is how the end of one is told from the end of the
 * other. The tests send messages through main::update, then look at the App and at the commands
 * the fake player received.
 */
#include <gtest/gtest.h>

#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "reading_fixture.hpp"

namespace qirt {
namespace {
using Kind = PlayerEvent::Kind;
using RK = ReadingStatus::Kind;

using testing::account_voice;

class VoicesTest : public testing::ReadingFixture {
 protected:
  // Only the narrator has a preview address; c0 goes without so that the case with nothing to play
  // can be tested.
  VoicesTest()
      : ReadingFixture({account_voice("narr", "Narrator", "https://127.0.0.1/narr.mp3"), account_voice("c0", "Chand")}) {}
};

TEST_F(VoicesTest, AVoiceSampleInterruptsTheReadingWhichComesBackAtItsLine) {
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  event({Kind::LineStarted, session().generation, 2, 0, {}});
  (void)tick();
  player.sent();
  send(msg::PlayVoiceSample{"narr"});
  auto sent = player.sent();
  ASSERT_EQ(sent.size(), 1u);
  // The job holds just the preview address. Voice, model and text are empty because a ready
  // recording is fetched and nothing is synthesised.
  EXPECT_EQ(sent[0].jobs, (std::vector{SynthesisJob{"", "", "", "https://127.0.0.1/narr.mp3", false}}));
  EXPECT_EQ(sent[0].generation, app.readthrough.sample_generation);
  EXPECT_EQ(app.readthrough.sample_voice, "narr");
  EXPECT_TRUE(session().interrupted);
  // An interrupted reading looks paused at its line, so the ordinary pause or resume message can
  // bring it back.
  EXPECT_EQ(session().status, ReadingStatus::playing(2, true));
  event({Kind::Finished, app.readthrough.sample_generation, 0, 0, {}});
  (void)tick();
  EXPECT_FALSE(app.readthrough.sample_voice);
  EXPECT_EQ(session().status, ReadingStatus::playing(2, true));  // the preview's end is not the reading's
  send(Message(MessageTag::PauseOrResumeReading));
  EXPECT_EQ(session().line_offset, 2u);
  EXPECT_FALSE(session().interrupted);
  EXPECT_EQ(player.sent().at(0).kind, PlayerCommand::Kind::Play);
  // A voice without a preview plays nothing.
  send(msg::PlayVoiceSample{"c0"});
  EXPECT_TRUE(player.sent().empty());
}

TEST_F(VoicesTest, TheNarratorSampleIsASessionOfItsOwn) {
  send(Message(MessageTag::PlayNarratorSample));
  ASSERT_TRUE(app.readthrough.session);
  EXPECT_EQ(session().lines.size(), 1u);
  // The sample sentence is not part of the script, so its line points to no block.
  EXPECT_FALSE(session().lines[0].block);
  auto sent = player.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].jobs, (std::vector{SynthesisJob{"narr", "eleven_v4", "This is how Qirt reads your script aloud.",
                                                    std::nullopt, false}}));
  event({Kind::Finished, session().generation, 0, 0, {}});
  (void)tick();
  send(msg::SetNarratorVoice{"c0"});  // no replay of the sample
  EXPECT_TRUE(player.sent().empty());
  send(Message(MessageTag::ReadAgain));
  // The jobs are built anew from the current narrator, so the voice chosen after the sample ended
  // is the one used.
  EXPECT_EQ(player.sent().at(0).jobs.at(0).voice_id, "c0");
}

TEST_F(VoicesTest, AnAddedLibraryVoiceBecomesTheChosenOne) {
  Voice shared = account_voice("lib1", "Lahori");
  shared.owner_id = "owner";
  shared.from_library = true;
  app.readthrough.library_voices = LoadState<std::vector<Voice>>::loaded({shared, account_voice("lib2", "Other")});
  // The fields are the new account id, the library id it came from, and the character to cast,
  // here none, which makes the voice the narrator's.
  send(msg::LibraryVoiceAdded{std::string("new1"), "lib1", std::nullopt});
  EXPECT_EQ(app.readthrough.narrator_voice, "new1");
  EXPECT_EQ(app.readthrough.library_voices.value, std::vector{account_voice("lib2", "Other")});
  const auto& account = app.readthrough.account_voices.value;
  auto added = std::find_if(account.begin(), account.end(), [](const Voice& v) { return v.voice_id == "new1"; });
  ASSERT_NE(added, account.end());
  // In the account the voice is the writer's own entry under its new id, so the library owner is
  // not carried over.
  EXPECT_FALSE(added->owner_id);
  // Cast for a character: the profile takes it.
  app.readthrough.library_voices.value.push_back(shared);
  send(msg::LibraryVoiceAdded{std::string("new2"), "lib1", "AHMED"});
  const Profile* ahmed = app.editor.script.find_profile("AHMED");
  ASSERT_TRUE(ahmed);
  EXPECT_EQ(ahmed->voice, "new2");
  // A failure shows a toast and changes nothing.
  send(msg::LibraryVoiceAdded{ElevenError{ElevenError::Kind::NoConnection, ""}, "lib2", std::nullopt});
  EXPECT_TRUE(app.toast);
  // The second adding took lib1 out again, so lib2 is the one entry left, and the failed adding
  // does not remove it.
  EXPECT_EQ(app.readthrough.library_voices.value.size(), 1u);
}

TEST_F(VoicesTest, StepSceneMovesAPreparedReading) {
  send(Message(MessageTag::ReadAloud));
  send(msg::StepReadingScene{1});
  EXPECT_EQ(session().lines.front().block, 6u);
  EXPECT_EQ(app.editor.caret.block, 6u);
  // With two scenes, a step of 5 from the second stays there, and a step of -9 goes back to the
  // first. Neither starts playback.
  send(msg::StepReadingScene{5});  // held to the last scene
  EXPECT_EQ(session().lines.front().block, 6u);
  send(msg::StepReadingScene{-9});
  EXPECT_EQ(session().lines.front().block, 0u);
  EXPECT_EQ(session().status.kind, RK::Ready);
}

TEST_F(VoicesTest, WebPagesOpenInTheBrowser) {
  std::vector<std::string> opened;
  // Records the addresses instead of starting a browser.
  app.online.open_url = [&](const std::string& address) { opened.push_back(address); };
  send(Message(MessageTag::OpenElevenLabsKeyPage));
  send(Message(MessageTag::OpenElevenLabsPricing));
  EXPECT_EQ(opened, (std::vector{app.online.endpoints.eleven_key_page, app.online.endpoints.eleven_pricing_page}));
}

}  // namespace
}  // namespace qirt
