// The reading session against a real player thread, the local HTTPS server
// and a sink that plays faster than real time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "app/readthrough/session.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/shell/update.hpp"
#include "qirt/online/testing/server.hpp"
#include "../../../libs/readthrough/tests/clips.hpp"
#include "../support/fixture.hpp"

namespace qirt {
namespace {
using namespace std::chrono_literals;
using RK = ReadingStatus::Kind;

// The name repeats the id, and the ids used here, "narr" and "c0", are also the last part of the
// speech routes the tests set up.
Voice voice(std::string id) {
  Voice v;
  v.voice_id = std::move(id);
  v.name = v.voice_id;
  v.category = "premade";
  return v;
}

class LiveReading : public ::testing::Test {
 protected:
  // Skips the test when the clips or the server cannot be had, with the reason given. Otherwise it
  // points the app at the local server and fills in the key and the voices directly, so no test
  // has to load them first.
  void SetUp() override {
    std::string why;
    clips = testing::shared_clips(why);
    if (!clips) GTEST_SKIP() << why;
    server = testing::shared_server(why);
    if (!server) GTEST_SKIP() << why;
    if (const char* v = ::getenv("XDG_CACHE_HOME")) saved = v;
    ::setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
    // The setup is in place before the first message is sent, because the player takes its
    // endpoints and its sink from it.
    auto setup = std::make_shared<PlayerSetup>();
    setup->at = server->endpoints();
    setup->open_output = []() -> Result<std::unique_ptr<audio::Output>> { return audio::open_null_output(); };
    // The wait after a busy reply does nothing here, so the case that answers 503 does not slow
    // the test.
    setup->busy_wait = [] {};
    app.readthrough.player_setup = setup;
    app.online.endpoints = server->endpoints();
    app.readthrough.key = KeyState{KeyState::Kind::Key, "sk_test_0123456789abcdef"};
    app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({voice("narr"), voice("c0")});
  }
  void TearDown() override {
    if (saved) ::setenv("XDG_CACHE_HOME", saved->c_str(), 1); else ::unsetenv("XDG_CACHE_HOME");
  }
  void send(Message m) { (void)main::update(app, std::move(m)); }
  // Ticks until the session is no longer playing, or ten seconds.
  void play_out() {
    // 500 rounds of 20 ms make the ten seconds. A missing session also ends the loop, so callers
    // check the session or its status afterwards.
    for (int i = 0; i < 500 && app.readthrough.session && app.readthrough.session->status.kind == RK::Playing; ++i) {
      std::this_thread::sleep_for(20ms);
      send(Message(MessageTag::ReadThroughTick));
    }
  }

  // Both point to shared objects that the fixture uses but does not delete.
  const testing::Clips* clips = nullptr;
  testing::TestServer* server = nullptr;
  testing::TempFolder cache{"qirt-live-cache"};
  std::optional<std::string> saved;
  // Declared before app, which is built with it, and so destroyed after it.
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
};

TEST_F(LiveReading, AScenePlaysToItsEndAndAgainFromTheCache) {
  server->route("POST", "/v1/text-to-speech/narr?output_format=mp3_44100_128", {.body = clips->english});
  server->route("POST", "/v1/text-to-speech/c0?output_format=mp3_44100_128", {.body = clips->urdu});
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  play_out();
  ASSERT_TRUE(app.readthrough.session);
  EXPECT_EQ(app.readthrough.session->status.kind, RK::Finished);
  const std::uint64_t used = app.readthrough.session->characters_used;
  EXPECT_GT(used, 0u);
  // Forgets the requests of the first playing, so the loop at the end sees those of the second
  // alone.
  server->clear_requests();
  send(Message(MessageTag::ReadAgain));
  play_out();
  EXPECT_EQ(app.readthrough.session->status.kind, RK::Finished);
  EXPECT_EQ(app.readthrough.session->characters_used, used) << "played again from the cache";
  // An unchanged character count could still hide a request, so the server's own list is checked
  // for speech paths too.
  for (const auto& r : server->requests()) EXPECT_FALSE(r.path.starts_with("/v1/text-to-speech/")) << r.path;
}

TEST_F(LiveReading, FailuresShowAtTheirLineAndTheAppGoesOn) {
  struct Case {
    const char* name;
    testing::ServerReply reply;
    ElevenError::Kind kind;
  };
  const Case cases[] = {
      {"damaged clip", {.body = clips->random}, ElevenError::Kind::Other},
      {"busy twice", {.status = 503, .body = "{}"}, ElevenError::Kind::Busy},
  };
  for (const auto& c : cases) {
    // The cases share one app and one server: the last reply is cleared here, and StopReading
    // below ends the session the previous case left failed.
    server->clear_routes();
    server->route("POST", "/v1/text-to-speech/narr?output_format=mp3_44100_128", c.reply);
    send(Message(MessageTag::StopReading));
    send(Message(MessageTag::ReadAloud));
    send(msg::StartReading{0});
    play_out();
    ASSERT_TRUE(app.readthrough.session) << c.name;
    const auto& status = app.readthrough.session->status;
    EXPECT_EQ(status.kind, RK::Failed) << c.name;
    EXPECT_EQ(status.error.kind, c.kind) << c.name;
    EXPECT_EQ(status.failed_line, 0u) << c.name;
  }
  // A refused connection: NoConnection; the program still answers.
  server->clear_routes();
  // A copy is changed, not the setup already handed out, and it keeps the silent sink and the
  // empty busy wait.
  auto setup = std::make_shared<PlayerSetup>(*app.readthrough.player_setup);
  // The old player was made with the old endpoints; dropping it lets the retry start one from the
  // new setup.
  app.readthrough.player.reset();
  setup->at.eleven_api = "https://127.0.0.1:1";
  app.readthrough.player_setup = setup;
  send(Message(MessageTag::RetryReading));
  play_out();
  EXPECT_EQ(app.readthrough.session->status.error.kind, ElevenError::Kind::NoConnection);
  send(msg::SetReadSpeed{1.5f});
  // The player was reset above, so reading the speed through it also shows that a new one exists
  // after the failure.
  EXPECT_EQ(app.readthrough.player->speed->load(), 1.5f);
}

TEST_F(LiveReading, ForgettingTheKeyStopsAndClears) {
  // The delayed reply keeps the clip from arriving at once, and no tick is sent before the key is
  // forgotten, so the session is dropped in the middle of a reading.
  server->route("POST", "/v1/text-to-speech/narr?output_format=mp3_44100_128", {.body = clips->english, .delay = 1});
  send(Message(MessageTag::ReadAloud));
  send(msg::StartReading{0});
  send(Message(MessageTag::ForgetElevenLabsKey));
  EXPECT_FALSE(app.readthrough.session);
  EXPECT_EQ(app.readthrough.key.kind, KeyState::Kind::None);
  // The voices were put in as loaded by SetUp, so NotLoaded shows that they were cleared along
  // with the key.
  EXPECT_EQ(app.readthrough.account_voices.kind, LoadState<std::vector<Voice>>::Kind::NotLoaded);
  EXPECT_EQ(app.readthrough.subscription.kind, LoadState<Subscription>::Kind::NotLoaded);
  send(Message(MessageTag::ReadAloud));  // no key now: the settings open
  EXPECT_TRUE(app.ai_settings_open);
}

}  // namespace
}  // namespace qirt
