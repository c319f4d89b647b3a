#pragma once
// The player thread "read-through" and its synthesis worker. The application
// sends commands and drains events on its tick; for each `Play` a worker turns
// the jobs into MP3 clips (from the cache or from text to speech) in job
// order while the player decodes, stretches and queues them on the sound
// output. Every event carries the generation of its `Play`.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include "qirt/core/result.hpp"
#include "qirt/online/eleven.hpp"
#include "qirt/readthrough/audio.hpp"
#include "qirt/readthrough/channel.hpp"
#include "qirt/readthrough/stretch.hpp"

namespace qirt {

// A script line has a voice, a model and a text; a voice preview has only
// its address.
struct SynthesisJob {
  std::string voice_id;
  std::string model_id;
  std::string text;
  std::optional<std::string> preview_url;
  bool urdu = false;
  bool operator==(const SynthesisJob&) const = default;
};

struct PlayerCommand {
  enum class Kind : std::uint8_t { Play, Pause, Resume, Stop };
  Kind kind = Kind::Stop;
  // Play only; the key may be empty for previews.
  std::string key;
  std::vector<SynthesisJob> jobs;
  std::uint64_t generation = 0;
  bool operator==(const PlayerCommand&) const = default;
};

struct PlayerEvent {
  enum class Kind : std::uint8_t { Failed, LineStarted, CharactersUsed, Finished };
  Kind kind = Kind::Finished;
  std::uint64_t generation = 0;
  // The job index, for Failed and LineStarted.
  std::uint64_t line = 0;
  // CharactersUsed only.
  std::uint64_t count = 0;
  // Failed only.
  ElevenError error;
  bool operator==(const PlayerEvent&) const = default;
};

std::ostream& operator<<(std::ostream&, const SynthesisJob&);
std::ostream& operator<<(std::ostream&, PlayerCommand::Kind);
std::ostream& operator<<(std::ostream&, const PlayerCommand&);
std::ostream& operator<<(std::ostream&, PlayerEvent::Kind);
std::ostream& operator<<(std::ostream&, const PlayerEvent&);

// One per job, in job order: the clip's MP3 bytes or why there is none.
using ClipResult = ElevenResult<std::string>;

// What the player needs of the world. The program uses the defaults; tests
// aim it at the local server, a file sink and a short wait.
struct PlayerSetup {
  Endpoints at;
  std::function<Result<std::unique_ptr<audio::Output>>()> open_output = audio::open_default_output;
  // Before the one retry of a busy service.
  std::function<void()> busy_wait = [] { std::this_thread::sleep_for(std::chrono::seconds(2)); };
  // Starts a detached thread; an error text when it cannot.
  std::function<Status(std::function<void()>)> start_thread;
};

// Starts a detached thread running `body`.
Status start_detached_thread(std::function<void()> body);

struct Player {
  std::shared_ptr<readthrough::Sender<PlayerCommand>> commands;
  std::shared_ptr<readthrough::Receiver<PlayerEvent>> events;
  readthrough::SpeedCell speed;
  // The same handle: the same channels and cell.
  bool operator==(const Player&) const = default;

  // The player in `slot`, started first when there is none; the speed cell
  // then holds `speed` held to 0.5..2.0. An error when the thread cannot
  // start ("read-through thread could not start (...)"), with `slot` left empty.
  static Result<Player> ensure_started(std::optional<Player>& slot, float speed, const PlayerSetup& setup);
};

}  // namespace qirt

namespace qirt::player {

// Never blocks; dropped when the player thread is gone.
void send(const Player& player, PlayerCommand command);
PlayerCommand play(std::string key, std::vector<SynthesisJob> jobs, std::uint64_t generation);
PlayerCommand command(PlayerCommand::Kind kind);
// Every event waiting, in order.
std::vector<PlayerEvent> drain(const Player& player);

// The thread bodies.
void run(readthrough::Receiver<PlayerCommand> commands, readthrough::Sender<PlayerEvent> events,
         readthrough::SpeedCell speed, PlayerSetup setup);
void synthesize_jobs(std::uint64_t generation, std::string key, std::vector<SynthesisJob> jobs,
                     std::shared_ptr<std::atomic<bool>> cancel, readthrough::Sender<ClipResult> clips,
                     readthrough::Sender<PlayerEvent> events, PlayerSetup setup);

}  // namespace qirt::player
