#pragma once
// All the read-through knows, as one record inside the application state:
// the player handle, the account's plan and voices as they load, the session
// being read, the key, the writer's voice choices and the reading speed.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qirt/online/eleven.hpp"
#include "qirt/online/voices.hpp"
#include "qirt/readthrough/lines.hpp"
#include "qirt/readthrough/player.hpp"

namespace qirt {

// NotLoaded, Loading, Loaded (the value), Failed (why).
template <class T>
struct LoadState {
  enum class Kind : std::uint8_t { NotLoaded, Loading, Loaded, Failed };
  Kind kind = Kind::NotLoaded;
  T value{};
  ElevenError error;
  bool operator==(const LoadState&) const = default;

  static LoadState loading() { return LoadState{Kind::Loading, {}, {}}; }
  static LoadState loaded(T v) { return LoadState{Kind::Loaded, std::move(v), {}}; }
  static LoadState failed(ElevenError e) { return LoadState{Kind::Failed, {}, std::move(e)}; }
  bool is_loaded() const { return kind == Kind::Loaded; }
  // The value when loaded.
  const T* get() const { return kind == Kind::Loaded ? &value : nullptr; }
};

struct ReadingStatus {
  enum class Kind : std::uint8_t { Ready, Playing, Finished, Failed };
  Kind kind = Kind::Ready;
  // Playing: the absolute line being read, once one has started.
  std::optional<std::uint64_t> current_line;
  bool paused = false;
  // Failed: why, and the absolute line where it happened.
  ElevenError error;
  std::uint64_t failed_line = 0;
  bool operator==(const ReadingStatus&) const = default;

  static ReadingStatus playing(std::optional<std::uint64_t> line, bool paused = false) {
    return ReadingStatus{Kind::Playing, line, paused, {}, 0};
  }
  static ReadingStatus failed(ElevenError error, std::uint64_t line) {
    return ReadingStatus{Kind::Failed, std::nullopt, false, std::move(error), line};
  }
};

struct ReadingSession {
  ReadingStatus status;
  // Every line from the starting block to the end of the script.
  std::vector<ReadingLine> lines;
  std::uint64_t generation = 0;
  // Leading lines that belong to the first scene.
  std::uint64_t scene_end = 0;
  // The lines last chosen to read, end exclusive.
  std::uint64_t range_start = 0, range_end = 0;
  std::uint64_t characters_used = 0;
  // Absolute line of job 0 of the last Play.
  std::uint64_t line_offset = 0;
  // A voice preview replaced the playback.
  bool interrupted = false;
  bool operator==(const ReadingSession&) const = default;
};

// The ElevenLabs key: not read from the credential store yet, none, or the key.
struct KeyState {
  enum class Kind : std::uint8_t { NotRead, None, Key };
  Kind kind = Kind::NotRead;
  std::string text;
  bool operator==(const KeyState&) const = default;
};

// The voice picker: closed, or open for the narrator or a character.
struct VoicePicker {
  enum class Kind : std::uint8_t { Closed, Narrator, Character };
  Kind kind = Kind::Closed;
  std::string character;
  bool operator==(const VoicePicker&) const = default;
};

struct ReadThroughState {
  std::optional<Player> player;
  // How the player is started; none: the sound output and the services the
  // program uses. Tests put a file sink and a local server here.
  std::shared_ptr<const PlayerSetup> player_setup;
  LoadState<Subscription> subscription;
  // As sorted by `eleven::sort_voices`.
  LoadState<std::vector<Voice>> account_voices;
  // One page of the shared library in Urdu.
  LoadState<std::vector<Voice>> library_voices;
  std::optional<ReadingSession> session;
  std::string key_field;
  // Voices that answered PaidPlanRequired during this run.
  std::vector<std::string> paid_plan_voices;
  std::optional<std::string> key_error;
  // Preference "read_narrator".
  std::optional<std::string> narrator_voice;
  std::optional<std::string> gender_filter, style_filter;
  std::optional<std::string> adding_voice;
  std::uint64_t sample_generation = 0;
  std::optional<std::string> sample_voice;
  KeyState key;
  VoicePicker voice_picker;
  // Play generations; only grows.
  std::uint64_t generation = 0;
  // 0.5 to 2.0; preference "read_speed".
  float speed = 1.0f;
  // Preference "read_fast".
  bool fast_english = false;
  bool operator==(const ReadThroughState&) const = default;
};

std::ostream& operator<<(std::ostream&, const ReadingStatus&);
std::ostream& operator<<(std::ostream&, const ReadingSession&);

}  // namespace qirt

namespace qirt::readthrough {

// A preview plays or the session is playing: the 80 ms tick must run.
bool needs_tick(const ReadThroughState& state);

}  // namespace qirt::readthrough
