#pragma once
// Speed change without pitch change: a sample source that time-stretches one
// decoded clip by waveform-similarity overlap-add. Hann-windowed frames of
// 30 ms are laid half a frame apart; each next frame is taken near the input
// position the speed asks for, where the waveform best continues the last
// one. The speed is read from a shared cell once per hop, so a change is
// heard from the next hop on.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qirt::readthrough {

// The reading speed, written by the application, read by every source.
using SpeedCell = std::shared_ptr<std::atomic<float>>;
static_assert(std::atomic<float>::is_always_lock_free);

SpeedCell make_speed_cell(float speed);
// 0.5 to 2.0; 1.0 for a value that is not finite.
float clamp_speed(float speed);

}  // namespace qirt::readthrough

namespace qirt::readthrough::stretch {

struct Candidate {
  std::size_t offset = 0;
  float score = 0;
  bool operator==(const Candidate&) const = default;
};

struct Stretch {
  std::optional<std::size_t> previous_frame;
  // The clip in mono, with N/2 zeros before and N after.
  std::vector<float> input;
  std::vector<float> window;
  std::vector<float> tail;
  // The last hop's samples: `output_length` of them are valid.
  std::vector<float> output;
  std::size_t output_length = 0;
  std::size_t output_position = 0;
  // One score per search candidate; sized once, so a hop never allocates.
  std::vector<float> scores;
  SpeedCell speed;
  std::uint32_t frame = 0;  // N
  std::uint32_t hop = 0;    // H = N/2
  std::uint32_t sample_rate = 0;
  double input_position = 0;
  bool finished = false;

  // `samples` interleaved with `channels` channels (at least 1) at `rate` Hz.
  // The clip becomes the input in its own buffer: a clip moved in is not
  // copied, and with room for the padding its buffer is not even moved.
  static Stretch make(std::vector<float> samples, std::uint32_t channels, std::uint32_t rate, SpeedCell speed);
  // The candidate wins unless `best` scores strictly higher in the total
  // order of floats, so of equal scores the later offset is kept.
  static Candidate better_offset(Candidate best, Candidate candidate);
};

// N for a sample rate: 2 * floor(3r/200), or 64 below 33.
std::uint32_t frame_length(std::uint32_t rate);
// The next mono sample; none when the clip is over.
std::optional<float> next(Stretch& stretch);
// The one channel the source gives, at the clip's rate.
inline std::uint32_t channels(const Stretch&) { return 1; }

}  // namespace qirt::readthrough::stretch
