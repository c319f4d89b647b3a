/*
 * Runs a real player against a local test server and a null sound output, and judges it by the
 * events it sends back. A test sets its routes, changes `setup` if it needs to, calls started(),
 * sends commands and then collects events up to the one that ends its generation. The generation
 * number given with a play comes back in its events, which is how a test tells one play from the
 * next. Changes to `setup` have to come before the player starts, because it is handed over there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cache_fixture.hpp"
#include "clips.hpp"
#include "qirt/online/testing/server.hpp"
#include "qirt/readthrough/player.hpp"
#include "qirt/readthrough/tts_cache.hpp"

namespace qirt {
namespace {
using namespace std::chrono_literals;
using Kind = PlayerEvent::Kind;
using EK = ElevenError::Kind;

constexpr const char* key = "sk_test_0123456789abcdef";
// Routes are registered with the query string, one for each voice, so a line in another voice
// needs a route of its own.
const std::string speech_path = "/v1/text-to-speech/voice1?output_format=mp3_44100_128";

// The false at the end goes with English: the request then carries language code "en". The empty
// optional is where a preview has its address.
SynthesisJob line(std::string text, std::string voice = "voice1") {
  return SynthesisJob{std::move(voice), "eleven_v4", std::move(text), std::nullopt, false};
}

class PlayerTest : public InTemporaryCache {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies may use
  // `clips` and `server` without a null check. TearDown still runs after a skip, with `player`
  // empty.
  void SetUp() override {
    InTemporaryCache::SetUp();
    std::string why;
    clips = testing::shared_clips(why);
    if (!clips) GTEST_SKIP() << why;
    server = testing::shared_server(why);
    if (!server) GTEST_SKIP() << why;
    setup.at = server->endpoints();
    setup.open_output = [this]() -> Result<std::unique_ptr<audio::Output>> {
      ++opens;
      return audio::open_null_output();
    };
    // Stands in for the real wait before a retry, so a busy server costs the test no time and the
    // waits can be counted.
    setup.busy_wait = [this] { ++busy_waits; };
  }
  void TearDown() override {
    player.reset();  // closes the command channel: the thread ends
    InTemporaryCache::TearDown();
  }

  // Called again within a test, this gives the player that is already running, as the loop over
  // failure cases relies on.
  Player& started() {
    auto p = Player::ensure_started(player, 1.0f, setup);
    EXPECT_TRUE(p);
    return *player;
  }

  // Events until one of `until`'s kind for `generation` (inclusive), or the time limit.
  std::vector<PlayerEvent> events_until(Kind until, std::uint64_t generation, std::chrono::milliseconds limit = 15s) {
    // Events of other kinds and generations are kept too, so a test can check what came before the
    // awaited one.
    std::vector<PlayerEvent> seen;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      for (auto& e : player::drain(*player)) {
        seen.push_back(e);
        // Returning here makes the awaited event the last in the list, which is why tests read it
        // with back(). Events after it in the same drained batch are dropped.
        if (e.kind == until && e.generation == generation) return seen;
      }
      std::this_thread::sleep_for(5ms);
    }
    // A time-out marks the test as failed but does not stop it; the caller goes on with a list
    // that lacks the awaited event and may be empty.
    ADD_FAILURE() << "no " << until << " of generation " << generation;
    return seen;
  }
  // Sleeps for the whole time before it looks, to show that something does not happen.
  std::vector<PlayerEvent> events_for(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
    return player::drain(*player);
  }
  // Counts speech synthesis only; preview downloads have other paths. Each comparison adds 0 or 1.
  std::size_t speech_requests() {
    std::size_t n = 0;
    for (const auto& r : server->requests()) n += r.path.starts_with("/v1/text-to-speech/");
    return n;
  }

  const testing::Clips* clips = nullptr;
  testing::TestServer* server = nullptr;
  PlayerSetup setup;
  std::optional<Player> player;
  // Atomic because the hooks that raise them may run on the player's thread while the test reads
  // them.
  std::atomic<int> opens = 0, busy_waits = 0;
};

// Events are compared whole, so these builders set the fields a kind does not use to zero or
// empty.
PlayerEvent started_event(std::uint64_t g, std::uint64_t line) { return {Kind::LineStarted, g, line, 0, {}}; }
PlayerEvent finished_event(std::uint64_t g) { return {Kind::Finished, g, 0, 0, {}}; }
PlayerEvent used_event(std::uint64_t g, std::uint64_t count) { return {Kind::CharactersUsed, g, 0, count, {}}; }
PlayerEvent failed_event(std::uint64_t g, std::uint64_t line, ElevenError e) { return {Kind::Failed, g, line, 0, e}; }

// Keeps the order within one kind, so a test can check it without fixing how CharactersUsed falls
// between the other events.
std::vector<PlayerEvent> of_kind(const std::vector<PlayerEvent>& events, Kind kind) {
  std::vector<PlayerEvent> out;
  for (const auto& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

TEST_F(PlayerTest, LinesStartInOrderThenFinish) {
  server->route("POST", speech_path, {.body = clips->english});
  server->route("POST", "/v1/text-to-speech/voice2?output_format=mp3_44100_128", {.body = clips->urdu});
  auto& p = started();
  player::send(p, player::play(key, {line("Hello there."), line("سلام", "voice2")}, 7));
  auto events = events_until(Kind::Finished, 7);
  EXPECT_EQ(of_kind(events, Kind::LineStarted), (std::vector{started_event(7, 0), started_event(7, 1)}));
  // Characters are counted, not bytes: "Hello there." is 12, and the four Urdu letters count as 4
  // although they take 8 bytes in UTF-8.
  EXPECT_EQ(of_kind(events, Kind::CharactersUsed), (std::vector{used_event(7, 12), used_event(7, 4)}));
  EXPECT_EQ(events.back(), finished_event(7));
  EXPECT_EQ(opens, 1);
  // The request carried the key, the text, the model and the language.
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("xi-api-key"), key);
  EXPECT_NE(requests[1].body.find("\"language_code\":\"en\""), std::string::npos);
  // The output stays open for the next play; an empty play finishes at once.
  player::send(p, player::play(key, {}, 8));
  // The whole list is compared, so an empty play must give neither a LineStarted nor a count of
  // characters.
  EXPECT_EQ(events_until(Kind::Finished, 8), std::vector{finished_event(8)});
  EXPECT_EQ(opens, 1);
}

TEST_F(PlayerTest, ACachedLineMakesNoRequestAndUsesNoCharacters) {
  server->route("POST", speech_path, {.body = clips->english});
  auto& p = started();
  player::send(p, player::play(key, {line("Once.")}, 1));
  events_until(Kind::Finished, 1);
  EXPECT_TRUE(tts_cache::is_cached("eleven_v4", "voice1", false, "Once."));
  // Drops the request made by the first play, so that the count below belongs to the second play
  // alone.
  server->clear_requests();
  player::send(p, player::play(key, {line("Once.")}, 2));
  auto events = events_until(Kind::Finished, 2);
  // The absence of a CharactersUsed event is checked by comparing the full list: a line from the
  // cache costs nothing.
  EXPECT_EQ(events, (std::vector{started_event(2, 0), finished_event(2)}));
  EXPECT_EQ(speech_requests(), 0u);
}

TEST_F(PlayerTest, APreviewIsDownloadedOnceThenCached) {
  server->route("GET", "/previews/v1.mp3", {.body = clips->tone});
  const std::string address = server->base() + "/previews/v1.mp3";
  // With an address set, the job is fetched from there by GET, and it needs no key, voice, model
  // or text.
  SynthesisJob preview{"", "", "", address, false};
  auto& p = started();
  for (std::uint64_t g : {3u, 4u}) {
    player::send(p, player::play("", {preview}, g));
    EXPECT_EQ(events_until(Kind::Finished, g), (std::vector{started_event(g, 0), finished_event(g)}));
  }
  EXPECT_EQ(server->requests().size(), 1u);
  // A preview is cached with "sample" in place of the model, an empty voice, and its address in
  // place of the text.
  EXPECT_EQ(tts_cache::load("sample", "", false, address), clips->tone);
  // A preview that cannot be fetched ends its own generation.
  player::send(p, player::play("", {SynthesisJob{"", "", "", server->base() + "/missing.mp3", false}}, 5));
  auto events = events_until(Kind::Failed, 5);
  EXPECT_EQ(events.back().line, 0u);
  // An address the server has no route for gives the same kind of error as a refused connection.
  EXPECT_EQ(events.back().error.kind, EK::NoConnection);
}

TEST_F(PlayerTest, PauseBeforeTheFirstClipKeepsItQueuedButSilent) {
  // The delay holds the clip back long enough for the Pause below to reach the player first.
  server->route("POST", speech_path, {.body = clips->tone, .delay = 0.2});
  auto& p = started();
  player::send(p, player::play(key, {line("Tone.")}, 1));
  player::send(p, player::command(PlayerCommand::Kind::Pause));
  // LineStarted comes even though the player is paused: it tells that the clip is queued, not that
  // it has been heard.
  auto events = events_until(Kind::LineStarted, 1);
  // A paused clip is not played out, so its play cannot finish until the Resume.
  EXPECT_TRUE(of_kind(events_for(600ms), Kind::Finished).empty());
  player::send(p, player::command(PlayerCommand::Kind::Resume));
  events_until(Kind::Finished, 1);
}

TEST_F(PlayerTest, ANewPlaySupersedesTheOldOneAtOnce) {
  server->route("POST", speech_path, {.body = clips->tone});
  server->route("POST", "/v1/text-to-speech/voice2?output_format=mp3_44100_128", {.body = clips->english});
  auto& p = started();
  // Paused, the first clip would hold the old play for ever.
  player::send(p, player::play(key, {line("One."), line("Two."), line("Three.")}, 1));
  player::send(p, player::command(PlayerCommand::Kind::Pause));
  // Waits until the old play has a clip queued, so the new play has something to push aside.
  events_until(Kind::LineStarted, 1);
  player::send(p, player::play(key, {line("Other.", "voice2")}, 2));
  // No Resume is sent, yet the second play reaches its end: a new play also lifts the pause.
  auto events = events_until(Kind::Finished, 2);
  // Characters of the old play may still be reported, since its requests can already have been
  // made. Everything else must belong to the new generation.
  for (const auto& e : events)
    if (e.kind != Kind::CharactersUsed) {
      EXPECT_EQ(e.generation, 2u) << e;
    }
  EXPECT_EQ(of_kind(events, Kind::LineStarted), std::vector{started_event(2, 0)});
  // Stop ends a play without a word; the player then takes the next one.
  player::send(p, player::play(key, {line("Other.", "voice2")}, 3));
  player::send(p, player::command(PlayerCommand::Kind::Pause));
  // The Stop has to meet a play that has begun; the pause keeps that play from finishing by itself
  // before then.
  events_until(Kind::LineStarted, 3);
  player::send(p, player::command(PlayerCommand::Kind::Stop));
  EXPECT_TRUE(of_kind(events_for(300ms), Kind::Finished).empty());
  player::send(p, player::play(key, {}, 4));
  events_until(Kind::Finished, 4);
}

TEST_F(PlayerTest, BusyIsRetriedOnceAfterAWait) {
  server->route("POST", speech_path, {.status = 429, .body = "{}"});
  auto& p = started();
  player::send(p, player::play(key, {line("Busy.")}, 1));
  auto events = events_until(Kind::Failed, 1);
  // The first 429 is not reported. Only the second one ends the play, so there is a single Failed
  // event for two requests and one wait.
  EXPECT_EQ(events, std::vector{failed_event(1, 0, ElevenError{EK::Busy, ""})});
  EXPECT_EQ(busy_waits, 1);
  EXPECT_EQ(speech_requests(), 2u);
}

TEST_F(PlayerTest, FailuresEndThePlayAtTheirLine) {
  struct Case {
    const char* name;
    std::string second_clip;
    int status;
    EK kind;
    // Start of the expected error text; an empty one matches any text, as for the bad key.
    std::string text_starts;
  };
  const Case cases[] = {
      {"damaged", clips->random, 200, EK::Other, "unplayable audio ("},
      {"longer than any line", testing::repeated(clips->dense, 1100), 200, EK::Other,
       "unplayable audio (the clip is longer than any line"},
      {"bad key", "{\"detail\":{\"status\":\"invalid_api_key\"}}", 401, EK::BadKey, ""},
  };
  // Raised before each play, giving 11, 12 and 13, so an event left from one case cannot be taken
  // for the next.
  std::uint64_t g = 10;
  for (const auto& c : cases) {
    server->route("POST", speech_path, {.body = clips->english});
    server->route("POST", "/v1/text-to-speech/voice2?output_format=mp3_44100_128",
                  {.status = c.status, .body = c.second_clip});
    auto& p = started();
    player::send(p, player::play(key, {line("Fine."), line("Broken.", "voice2"), line("Never.")}, ++g));
    auto events = events_until(Kind::Failed, g);
    ASSERT_FALSE(events.empty());
    // Lines count from 0, so 1 is "Broken.".
    EXPECT_EQ(events.back().line, 1u) << c.name;
    EXPECT_EQ(events.back().error.kind, c.kind) << c.name << ": " << events.back();
    // rfind from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(events.back().error.text.rfind(c.text_starts, 0), 0u) << events.back().error.text;
    // The good line before the failure still starts, and "Never." after it does not.
    EXPECT_EQ(of_kind(events, Kind::LineStarted), std::vector{started_event(g, 0)}) << c.name;
    EXPECT_TRUE(of_kind(events_for(200ms), Kind::Finished).empty());
    // A clip that does not play is not kept.
    EXPECT_FALSE(tts_cache::is_cached("eleven_v4", "voice2", false, "Broken.")) << c.name;
  }
}

// A FIFO at a line's key is a miss: the line is fetched, and the reading
// goes on.
TEST_F(PlayerTest, AFifoInTheCacheDoesNotHoldTheReading) {
  server->route("POST", speech_path, {.body = clips->english});
  const std::filesystem::path at = *tts_cache::key("eleven_v4", "voice1", false, "Piped.");
  // Nothing has been stored yet, so the folder must be made before a FIFO can stand in it.
  std::filesystem::create_directories(at.parent_path());
  ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
  auto& p = started();
  player::send(p, player::play(key, {line("Piped.")}, 3));
  auto events = events_until(Kind::Finished, 3);
  EXPECT_EQ(of_kind(events, Kind::LineStarted), std::vector{started_event(3, 0)});
  EXPECT_EQ(speech_requests(), 1u);
  // Finished is missing only after a time-out, when the player may be stuck opening the FIFO to
  // read. Otherwise the fetched clip must have taken the FIFO's place.
  if (!of_kind(events, Kind::Finished).empty()) {
    EXPECT_EQ(tts_cache::load("eleven_v4", "voice1", false, "Piped."), clips->english);
  } else {
    // Let the waiting worker go.
    const int writer = ::open(at.c_str(), O_WRONLY | O_NONBLOCK);
    // The open fails when nobody has the FIFO open for reading, and then there is nothing to
    // close.
    if (writer >= 0) ::close(writer);
  }
}

TEST_F(PlayerTest, ARefusedConnectionIsNoConnection) {
  setup.at.eleven_api = "https://127.0.0.1:1";
  auto& p = started();
  player::send(p, player::play(key, {line("Anyone?")}, 1));
  EXPECT_EQ(events_until(Kind::Failed, 1), std::vector{failed_event(1, 0, ElevenError{EK::NoConnection, ""})});
}

TEST_F(PlayerTest, WithoutSoundOutputEveryPlayFailsOnceAndTheNextTriesAgain) {
  setup.open_output = [this]() -> Result<std::unique_ptr<audio::Output>> {
    ++opens;
    return make_error("no sound output (Device unavailable)");
  };
  auto& p = started();
  // The failed opening is not remembered: each play tries once more, which gives two openings for
  // two plays.
  for (std::uint64_t g : {1u, 2u}) {
    player::send(p, player::play(key, {line("Hello.")}, g));
    EXPECT_EQ(events_until(Kind::Failed, g),
              std::vector{failed_event(g, 0, ElevenError{EK::Other, "no sound output (Device unavailable)"})});
    EXPECT_TRUE(events_for(100ms).empty());
  }
  EXPECT_EQ(opens, 2);
  // The output is opened before a line is fetched, so a machine without sound spends no
  // characters.
  EXPECT_EQ(speech_requests(), 0u);
}

TEST_F(PlayerTest, AThreadThatCannotStartIsAnErrorAndLeavesNoPlayer) {
  // Reports failure without running the function it was given, as when the system has no thread to
  // spare.
  setup.start_thread = [](std::function<void()>) -> Status { return make_error("Resource temporarily unavailable"); };
  auto p = Player::ensure_started(player, 1.0f, setup);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().text, "read-through thread could not start (Resource temporarily unavailable)");
  // The optional must stay empty after a failure; a handle left in it would pass for a running
  // player and block the next try.
  EXPECT_FALSE(player);
  // With no starter set, the player starts its thread in its usual way.
  setup.start_thread = nullptr;
  ASSERT_TRUE(Player::ensure_started(player, 3.0f, setup));
  // A speed of 3 was asked for, and it is held to the upper limit of 2.
  EXPECT_EQ(player->speed->load(), 2.0f);
  // Started once: the same handle again.
  auto again = Player::ensure_started(player, 1.0f, setup);
  EXPECT_EQ(*again, *player);
}

}  // namespace
}  // namespace qirt
