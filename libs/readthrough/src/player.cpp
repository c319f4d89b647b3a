/*
 * Plays a list of spoken lines on a thread of its own, steered by a command channel and reporting
 * through an event channel. ensure_started creates both and starts run, which waits for a Play and
 * hands it to PlayLoop. For each Play a second thread runs synthesize_jobs, which gets the clips
 * in order from the cache or the service, while the loop decodes each one, queues it and watches
 * for commands. Events carry the generation of their Play, so the receiver can tell those of a
 * replaced reading from the current one.
 */
#include "qirt/readthrough/player.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "qirt/core/text.hpp"
#include "qirt/readthrough/tts_cache.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const SynthesisJob& job) {
  out << "SynthesisJob { voice_id: \"" << job.voice_id << "\", model_id: \"" << job.model_id << "\", text: \""
      << job.text << "\", preview_url: ";
  if (job.preview_url) out << "Some(\"" << *job.preview_url << "\")"; else out << "None";
  return out << ", urdu: " << (job.urdu ? "true" : "false") << " }";
}

std::ostream& operator<<(std::ostream& out, PlayerCommand::Kind kind) {
  // Indexed by the enum's value, so the names must stand in the order in which Kind declares them.
  constexpr const char* names[] = {"Play", "Pause", "Resume", "Stop"};
  return out << names[static_cast<std::size_t>(kind)];
}

// The key is left out on purpose of keeping it from printed text; jobs appear only as a count.
std::ostream& operator<<(std::ostream& out, const PlayerCommand& command) {
  out << command.kind;
  if (command.kind == PlayerCommand::Kind::Play)
    out << " { generation: " << command.generation << ", jobs: " << command.jobs.size() << " }";
  return out;
}

std::ostream& operator<<(std::ostream& out, PlayerEvent::Kind kind) {
  constexpr const char* names[] = {"Failed", "LineStarted", "CharactersUsed", "Finished"};
  return out << names[static_cast<std::size_t>(kind)];
}

std::ostream& operator<<(std::ostream& out, const PlayerEvent& event) {
  out << event.kind << " { generation: " << event.generation;
  switch (event.kind) {
    case PlayerEvent::Kind::Failed: out << ", error: " << event.error << ", line: " << event.line; break;
    case PlayerEvent::Kind::LineStarted: out << ", line: " << event.line; break;
    case PlayerEvent::Kind::CharactersUsed: out << ", count: " << event.count; break;
    case PlayerEvent::Kind::Finished: break;
  }
  return out << " }";
}

// Turns the exception of a failed thread start into an error value. Nobody joins the thread, so
// the body must own or share everything it uses.
Status start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return {};
  } catch (const std::system_error& e) {
    return make_error(e.what());
  }
}

Result<Player> Player::ensure_started(std::optional<Player>& slot, float speed, const PlayerSetup& setup) {
  // A running player is returned as it is; `speed` and `setup` count only on the call that starts
  // it.
  if (slot) return *slot;
  auto commands = readthrough::make_channel<PlayerCommand>();
  auto events = readthrough::make_channel<PlayerEvent>();
  auto cell = readthrough::make_speed_cell(1.0f);
  // std::function needs a callable that can be copied, so the receiver sits behind a shared
  // pointer. The body moves it out when it runs and must therefore run only once.
  auto receiver = std::make_shared<readthrough::Receiver<PlayerCommand>>(std::move(commands.receiver));
  auto body = [receiver, sender = events.sender, cell, setup] { player::run(std::move(*receiver), sender, cell, setup); };
  const auto& start = setup.start_thread ? setup.start_thread : start_detached_thread;
  if (auto started = start(std::move(body)); !started)
    return make_error("read-through thread could not start (" + started.error().text + ")");
  // The thread and the returned Player share this cell, so a value stored after the start still
  // reaches the playback.
  cell->store(readthrough::clamp_speed(speed));
  // Filled only once the thread has started. After a failure the slot stays empty, and a later
  // call tries again.
  slot = Player{std::make_shared<readthrough::Sender<PlayerCommand>>(std::move(commands.sender)),
                std::make_shared<readthrough::Receiver<PlayerEvent>>(std::move(events.receiver)), cell};
  return *slot;
}

}  // namespace qirt

namespace qirt::player {
namespace {
using readthrough::Received;
using Kind = PlayerEvent::Kind;
// The longest single wait for a clip or a command, which keeps Pause and Stop responsive while a
// line plays or is still being fetched.
constexpr auto poll = std::chrono::milliseconds(40);

PlayerEvent failed(ElevenError error, std::uint64_t generation, std::uint64_t line) {
  return PlayerEvent{Kind::Failed, generation, line, 0, std::move(error)};
}
ElevenError other(std::string text) { return ElevenError{ElevenError::Kind::Other, std::move(text)}; }

enum class After { Idle, Closed };

// A stored clip that does not decode would fail its line on every reading.
void forget_clip(const SynthesisJob& job) {
  // These arguments must equal the ones preview_clip and spoken_clip store under, or the bad clip
  // would stay in the cache.
  if (job.preview_url) tts_cache::remove("sample", "", false, *job.preview_url);
  else tts_cache::remove(job.model_id, job.voice_id, job.urdu, job.text);
}

// Holds references to the channels, speed and setup, all of which must outlive it; run keeps them
// as its own parameters.
class PlayLoop {
 public:
  PlayLoop(readthrough::Receiver<PlayerCommand>& commands, const readthrough::Sender<PlayerEvent>& events,
           const readthrough::SpeedCell& speed, const PlayerSetup& setup)
      : commands_(commands), events_(events), speed_(speed), setup_(setup) {}

  // Plays one command, and any `Play` that supersedes it.
  After play(PlayerCommand command) {
    for (;;) {
      std::optional<PlayerCommand> next;
      After after = play_once(std::move(command), next);
      // Idle alone ends the play. Idle with `next` set means that a newer Play cut in, and the
      // loop goes round with it instead of returning.
      if (after == After::Closed || !next) return after;
      command = std::move(*next);
    }
  }

 private:
  // Handles the commands that come within `wait`; a value when the play must
  // end, with a superseding `Play` put in `next`.
  std::optional<After> take_commands(audio::Queue& queue, std::chrono::milliseconds wait,
                                     std::optional<PlayerCommand>& next) {
    for (;;) {
      std::optional<PlayerCommand> command;
      Received got = commands_.receive(command, wait);
      // Only the first receive waits. The following ones take what is already queued, so a burst
      // of commands is handled in one call.
      wait = std::chrono::milliseconds(0);
      if (got == Received::Empty) return std::nullopt;
      if (got == Received::Closed) return After::Closed;
      switch (command->kind) {
        case PlayerCommand::Kind::Pause: queue.pause(); break;
        case PlayerCommand::Kind::Resume: queue.resume(); break;
        case PlayerCommand::Kind::Stop: return After::Idle;
        case PlayerCommand::Kind::Play: next = std::move(command); return After::Idle;
      }
    }
  }

  After play_once(PlayerCommand command, std::optional<PlayerCommand>& next) {
    const std::uint64_t generation = command.generation;
    if (!output_) {
      // If opening fails, output_ stays empty and the next Play tries again.
      auto opened = setup_.open_output();
      if (!opened) {
        events_.send(failed(other(opened.error().text), generation, 0));
        return After::Idle;
      }
      output_ = std::move(*opened);
    }
    audio::Queue& queue = output_->queue();
    // Clears what the last play may have left, and the resume after it lifts a pause that would
    // otherwise hold up the new reading.
    queue.stop();
    queue.resume();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto clips = readthrough::make_channel<ClipResult>();
    // A copy, because the worker takes over the list while forget_clip still needs the job of a
    // clip that can't be decoded. The count, too, is read before the move below.
    const std::vector<SynthesisJob> jobs_played = command.jobs;
    const std::size_t count = command.jobs.size();
    // Captures by value and by move only: the thread is detached and may outlive this call, for
    // instance while a request is running when Stop arrives.
    auto worker = [generation, key = std::move(command.key), jobs = std::move(command.jobs), cancel,
                   sender = std::move(clips.sender), events = events_, setup = setup_]() mutable {
      synthesize_jobs(generation, std::move(key), std::move(jobs), cancel, std::move(sender), events,
                      std::move(setup));
    };
    if (auto started = start_detached_thread(std::move(worker)); !started) {
      events_.send(failed(other("read-through thread could not start (" + started.error().text + ")"), generation, 0));
      return After::Idle;
    }
    // The flag is looked at only between jobs, so a request in progress runs to its end, while the
    // queue is stopped right away.
    auto abort = [&](After after) {
      cancel->store(true);
      queue.stop();
      return after;
    };
    // The worker sends its clips in job order, so i numbers the clip, the job and the line in the
    // events alike.
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<ClipResult> clip;
      for (;;) {
        Received got = clips.receiver.receive(clip, poll);
        if (got == Received::Value) break;
        if (got == Received::Closed) return After::Idle;
        // While a clip is being fetched, commands are taken without waiting, since the receive
        // above has already spent the poll time.
        if (auto after = take_commands(queue, std::chrono::milliseconds(0), next)) return abort(*after);
      }
      if (!clip->ok()) {
        // Playback is halted before the event goes out, and no Finished follows a Failed.
        abort(After::Idle);
        events_.send(failed(clip->error(), generation, i));
        return After::Idle;
      }
      auto decoded = audio::decode_mp3(clip->value());
      if (!decoded) {
        abort(After::Idle);
        forget_clip(jobs_played[i]);
        events_.send(failed(other("unplayable audio (" + decoded.error().text + ")"), generation, i));
        return After::Idle;
      }
      // The stretcher gets the shared cell and not a number, so a change of speed acts on the clip
      // already playing.
      queue.append(
          readthrough::stretch::Stretch::make(std::move(decoded->samples), decoded->channels, decoded->rate, speed_));
      // The previous clip has left the queue by now, so this line is the one being heard.
      events_.send(PlayerEvent{Kind::LineStarted, generation, i, 0, {}});
      // Waits for the clip to drain before the next is queued. The wait happens inside
      // take_commands, so a command is acted on as soon as it arrives.
      while (!queue.empty())
        if (auto after = take_commands(queue, poll, next)) return abort(*after);
    }
    // Reached at once for a Play without jobs; a Stop or a newer Play returns earlier and sends no
    // Finished.
    events_.send(PlayerEvent{Kind::Finished, generation, 0, 0, {}});
    return After::Idle;
  }

  readthrough::Receiver<PlayerCommand>& commands_;
  const readthrough::Sender<PlayerEvent>& events_;
  const readthrough::SpeedCell& speed_;
  const PlayerSetup& setup_;
  // Opened on the first Play, kept for the life of the thread.
  std::unique_ptr<audio::Output> output_;
};

ClipResult spoken_clip(std::uint64_t generation, const std::string& key, const SynthesisJob& job,
                       const readthrough::Sender<PlayerEvent>& events, const PlayerSetup& setup) {
  // A cached clip makes no request and reports no characters.
  if (auto hit = tts_cache::load(job.model_id, job.voice_id, job.urdu, job.text)) return std::move(*hit);
  auto speech = eleven::synthesize(setup.at, key, job.voice_id, job.text, job.model_id, job.urdu);
  // A busy service is tried once more after the wait that the setup supplies. Any other error, or
  // a second busy answer, goes back to the caller.
  if (!speech && speech.error().kind == ElevenError::Kind::Busy) {
    setup.busy_wait();
    speech = eleven::synthesize(setup.at, key, job.voice_id, job.text, job.model_id, job.urdu);
  }
  if (speech) {
    tts_cache::store(job.model_id, job.voice_id, job.urdu, job.text, speech.value());
    // Sent only for newly made speech, so repeated readings from the cache don't add to the count.
    events.send(PlayerEvent{Kind::CharactersUsed, generation, 0, text::char_count(job.text), {}});
  }
  return speech;
}

ClipResult preview_clip(const std::string& address) {
  // The fixed "sample" in the model's place and the address in the text's place form the cache
  // key; voice and language play no part.
  if (auto hit = tts_cache::load("sample", "", false, address)) return std::move(*hit);
  auto sample = eleven::download(address);
  if (sample) tts_cache::store("sample", "", false, address, sample.value());
  return sample;
}

}  // namespace

// Does nothing for a Player without a command channel.
void send(const Player& player, PlayerCommand command) {
  if (player.commands) player.commands->send(std::move(command));
}

PlayerCommand play(std::string key, std::vector<SynthesisJob> jobs, std::uint64_t generation) {
  return PlayerCommand{PlayerCommand::Kind::Play, std::move(key), std::move(jobs), generation};
}

PlayerCommand command(PlayerCommand::Kind kind) { return PlayerCommand{kind, {}, {}, 0}; }

// Takes the events waiting now, oldest first, and never blocks, so it can be called from a regular
// tick.
std::vector<PlayerEvent> drain(const Player& player) {
  std::vector<PlayerEvent> out;
  if (!player.events) return out;
  std::optional<PlayerEvent> event;
  while (player.events->try_receive(event) == Received::Value) out.push_back(std::move(*event));
  return out;
}

// Lives until the command channel closes, whether that shows here or in the middle of a play.
void run(readthrough::Receiver<PlayerCommand> commands, readthrough::Sender<PlayerEvent> events,
         readthrough::SpeedCell speed, PlayerSetup setup) {
  ::pthread_setname_np(::pthread_self(), "read-through");
  PlayLoop loop(commands, events, speed, setup);
  for (;;) {
    std::optional<PlayerCommand> command;
    if (commands.receive(command, std::nullopt) == Received::Closed) return;
    // With nothing playing, Pause, Resume and Stop are discarded; a Pause sent before a Play does
    // not hold that Play back.
    if (command->kind != PlayerCommand::Kind::Play) continue;
    if (loop.play(std::move(*command)) == After::Closed) return;
  }
}

// Runs on the worker thread and gets one clip after another, ahead of the playback. The first
// failure is sent on as a clip result, so play_once reports it at that line's turn, after the
// earlier lines have been heard.
void synthesize_jobs(std::uint64_t generation, std::string key, std::vector<SynthesisJob> jobs,
                     std::shared_ptr<std::atomic<bool>> cancel, readthrough::Sender<ClipResult> clips,
                     readthrough::Sender<PlayerEvent> events, PlayerSetup setup) {
  for (const SynthesisJob& job : jobs) {
    if (cancel->load()) return;
    ClipResult clip = job.preview_url ? preview_clip(*job.preview_url) : spoken_clip(generation, key, job, events, setup);
    // Read before the clip is moved into the channel.
    const bool failed = !clip.ok();
    // A refused send means the player no longer wants clips, which ends the work just as a failure
    // does.
    if (!clips.send(std::move(clip)) || failed) return;
  }
}

}  // namespace qirt::player
