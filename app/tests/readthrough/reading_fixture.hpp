#pragma once
// The read-through driven through `main::update` over the test script, with
// an ElevenLabs key, the account's voices and a player whose other ends the
// test holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/readthrough/session.hpp"
#include "app/shell/update.hpp"
#include "../support/fixture.hpp"

namespace qirt::testing {

inline Voice account_voice(std::string id, std::string name, std::optional<std::string> preview = std::nullopt) {
  Voice v;
  v.voice_id = std::move(id);
  v.name = std::move(name);
  v.category = "premade";
  v.preview_url = std::move(preview);
  return v;
}

// A player handle whose other ends the test holds: it sees every command and
// sends the events itself, so the session is driven without a thread.
struct FakePlayer {
  readthrough::Receiver<PlayerCommand> commands;
  readthrough::Sender<PlayerEvent> events;
  Player handle;

  std::vector<PlayerCommand> sent() {
    std::vector<PlayerCommand> out;
    std::optional<PlayerCommand> c;
    while (commands.try_receive(c) == readthrough::Received::Value) out.push_back(*c);
    return out;
  }
};

inline FakePlayer fake_player() {
  auto commands = readthrough::make_channel<PlayerCommand>();
  auto events = readthrough::make_channel<PlayerEvent>();
  Player handle{std::make_shared<readthrough::Sender<PlayerCommand>>(commands.sender),
                std::make_shared<readthrough::Receiver<PlayerEvent>>(std::move(events.receiver)),
                readthrough::make_speed_cell(1.0f)};
  return FakePlayer{std::move(commands.receiver), events.sender, handle};
}

class ReadingFixture : public ::testing::Test {
 protected:
  explicit ReadingFixture(std::vector<Voice> voices) {
    app.readthrough.key = KeyState{KeyState::Kind::Key, "sk_test_0123456789abcdef"};
    app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded(std::move(voices));
    app.readthrough.player = player.handle;
  }

  ReadingSession& session() { return *app.readthrough.session; }
  void event(PlayerEvent e) { player.events.send(std::move(e)); }
  Task tick() { return main::update(app, Message(MessageTag::ReadThroughTick)); }
  void send(Message m) { (void)main::update(app, std::move(m)); }

  ManualClock clock;
  App app = app_with_script(clock);
  FakePlayer player = fake_player();
};

}  // namespace qirt::testing
