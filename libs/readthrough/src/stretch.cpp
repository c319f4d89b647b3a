/*
 * Changes the speed of a clip while keeping its pitch, by overlapping windowed frames.
 * Stretch::make mixes the clip to mono, pads it and sets up the buffers; next hands out one sample
 * at a time and calls hop whenever the output block is used up. Each hop takes a frame from the
 * input, moved by search to where it best continues the last one, and adds its first half to the
 * tail kept from before. The speed is read anew at every hop, so it can change in mid-clip.
 */
#include "qirt/readthrough/stretch.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace qirt::readthrough {

SpeedCell make_speed_cell(float speed) { return std::make_shared<std::atomic<float>>(clamp_speed(speed)); }

// NaN and infinities become 1, and the rest is held within 0.5 to 2: a speed of 3 plays at 2.
float clamp_speed(float speed) {
  if (!std::isfinite(speed)) return 1.0f;
  return std::clamp(speed, 0.5f, 2.0f);
}

}  // namespace qirt::readthrough

namespace qirt::readthrough::stretch {
namespace {

// Maps floats onto integers in IEEE 754 total order.
std::int32_t total_order_key(float x) {
  auto bits = std::bit_cast<std::int32_t>(x);
  // Negative floats grow in magnitude with their bits, so all but the sign bit are flipped: -2
  // sorts below -1, and -0 just below +0.
  return bits < 0 ? bits ^ std::numeric_limits<std::int32_t>::max() : bits;
}

std::size_t rounded_position(double position, std::size_t length) {
  double r = std::round(position);
  std::size_t p = 0;
  // Written as a negation so that NaN also lands on 0.
  if (!(r > 0)) p = 0;
  else if (r >= 18446744073709551615.0) p = std::numeric_limits<std::size_t>::max();
  else p = static_cast<std::size_t>(r);
  return std::min(p, length);
}

// The offset near `p` whose segment best matches what naturally follows the
// previous frame (at `g`). Each score is summed in index order; the loop runs
// across candidates so it vectorises without reordering any sum.
std::size_t search(Stretch& s, std::size_t p, std::size_t g) {
  const std::size_t length = s.input.size();
  const std::size_t n = s.frame, h = s.hop;
  // Candidates lie within half a hop on either side of p, so there are at most h + 1 of them, the
  // size of `scores`.
  std::size_t lo = p > h / 2 ? p - h / 2 : 0;
  std::size_t hi = std::max(std::min(length < n ? 0 : length - n, p + h / 2), lo);
  if (lo + h > length) return p;
  hi = std::min(hi, length - h);
  std::size_t count = hi - lo + 1;
  float* scores = s.scores.data();
  const float* in = s.input.data();
  std::fill_n(scores, count, 0.0f);
  for (std::size_t k = 0; k < h; ++k) {
    // hop has already checked that g + h lies within the input, which keeps this read in range.
    const float target = in[g + k];
    const float* from = in + lo + k;
    for (std::size_t c = 0; c < count; ++c) scores[c] += from[c] * target;
  }
  Candidate best{lo, scores[0]};
  for (std::size_t c = 1; c < count; ++c) best = Stretch::better_offset(best, Candidate{lo + c, scores[c]});
  return best.offset;
}

void hop(Stretch& s) {
  const std::size_t length = s.input.size();
  const std::size_t n = s.frame, h = s.hop;
  std::size_t p = rounded_position(s.input_position, length);
  if (s.previous_frame) {
    // Where the input would go on if nothing were stretched. At speed 1 this equals p, the search
    // is skipped, and the overlapping windows add up to 1, which gives the clip back.
    std::size_t g = *s.previous_frame + h;
    if (g != p && g + h <= length) p = search(s, p, g);
  }
  s.output_position = 0;
  // No whole frame is left: the last tail goes out as the final block, and next ends after it.
  if (length < p + n) {
    std::copy(s.tail.begin(), s.tail.end(), s.output.begin());
    s.output_length = h;
    s.finished = true;
    return;
  }
  const float* in = s.input.data() + p;
  for (std::size_t k = 0; k < h; ++k) s.output[k] = in[k] * s.window[k] + s.tail[k];
  for (std::size_t k = 0; k < h; ++k) s.tail[k] = in[h + k] * s.window[h + k];
  s.output_length = h;
  s.previous_frame = p;
  // Advances from the planned position, not from the offset found, so the search's shifts don't
  // add up. At speed 1.5 a hop of 661 moves it by 991.5.
  s.input_position += static_cast<double>(clamp_speed(s.speed->load(std::memory_order_relaxed))) * static_cast<double>(h);
}

}  // namespace

std::uint32_t frame_length(std::uint32_t rate) {
  // Half a frame is 15 ms, rounded down: 44100 Hz gives 661 and a frame of 1322. Doubling keeps
  // the frame even, so a hop is exactly half of it; very low rates get 64.
  std::uint64_t f = static_cast<std::uint64_t>(rate) * 3 / 200;
  return f < 33 ? 64u : static_cast<std::uint32_t>(2 * f);
}

Stretch Stretch::make(std::vector<float> samples, std::uint32_t channels, std::uint32_t rate, SpeedCell speed) {
  Stretch s;
  s.speed = std::move(speed);
  s.sample_rate = rate;
  s.frame = frame_length(rate);
  s.hop = s.frame / 2;
  const std::size_t c = std::max<std::uint32_t>(channels, 1);
  std::size_t frames = samples.size();
  if (c > 1) {
    // Mixed down in place: each group's average goes to a place at or before
    // its own first sample.
    frames = 0;
    for (std::size_t at = 0; at < samples.size(); at += c) {
      // The last group may be incomplete and is averaged over what it has: stereo samples 1, 3, 5
      // become 2, 5.
      std::size_t group = std::min(c, samples.size() - at);
      float sum = 0;
      for (std::size_t k = 0; k < group; ++k) sum += samples[at + k];
      samples[frames++] = sum / static_cast<float>(group);
    }
  }
  // The clip moves up by N/2 inside its buffer: N/2 zeros before it, N after.
  const auto clip_end = static_cast<std::ptrdiff_t>(frames);
  samples.resize(s.hop + frames + s.frame);
  // The old and new places overlap and the data moves up, so it must be copied from the end. The
  // zeros in front let the window fade in over silence and not over the clip's first samples.
  std::move_backward(samples.begin(), samples.begin() + clip_end, samples.begin() + clip_end + s.hop);
  std::fill_n(samples.begin(), s.hop, 0.0f);
  std::fill(samples.begin() + clip_end + s.hop, samples.end(), 0.0f);
  // A mixed-down clip needs half its buffer or less.
  if (samples.capacity() / 2 > samples.size()) samples.shrink_to_fit();
  s.input = std::move(samples);
  s.window.resize(s.frame);
  for (std::uint32_t i = 0; i < s.frame; ++i)
    s.window[i] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                         static_cast<float>(s.frame));
  s.tail.assign(s.hop, 0.0f);
  s.output.assign(s.hop, 0.0f);
  s.scores.assign(s.hop + 1, 0.0f);
  return s;
}

Candidate Stretch::better_offset(Candidate best, Candidate candidate) {
  // On equal scores the candidate wins, so search settles on the latest of several equal offsets.
  return total_order_key(best.score) > total_order_key(candidate.score) ? best : candidate;
}

// An empty result means the clip has ended, and further calls keep returning it.
std::optional<float> next(Stretch& s) {
  if (s.output_position < s.output_length) return s.output[s.output_position++];
  if (s.finished) return std::nullopt;
  hop(s);
  if (s.output_length == 0) return std::nullopt;
  return s.output[s.output_position++];
}

}  // namespace qirt::readthrough::stretch
