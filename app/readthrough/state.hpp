#pragma once
// The read-through's part of the application state. The read-through issue
// fills in the player, voices and reading; the shell reads only what the
// subscription and the preferences need.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qirt {

struct ReadThroughState {
  // Reading state code: 0-6 failed, 7 ready, 8 playing, 9 finished, 10 none.
  std::int64_t reading_state = 10;
  std::optional<std::pair<std::uint64_t, std::string>> voice_sample;  // request number, voice id
  std::uint64_t voice_sample_counter = 0;
  std::string key_input;
  std::optional<std::string> key_note;
  std::vector<std::string> excluded_voices;
  std::optional<std::string> narrator;  // preference "read_narrator"
  std::optional<std::string> voice_gender_filter, voice_style_filter;
  std::optional<std::string> voice_being_added;
  float speed = 1.0f;       // preference "read_speed"
  bool fast = false;        // preference "read_fast"
};


}  // namespace qirt
