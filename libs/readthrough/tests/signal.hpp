#pragma once
// Small measurements of test signals: tones, the span that is not silent, and
// the fundamental by autocorrelation.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace qirt::signal {

inline std::vector<float> tone(double hz, double seconds, unsigned rate, unsigned channels = 1, float level = 0.5f) {
  auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> out(frames * channels);
  for (std::size_t i = 0; i < frames; ++i)
    for (unsigned c = 0; c < channels; ++c)
      out[i * channels + c] = level * static_cast<float>(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
  return out;
}

// Samples from the first to the last one above `threshold` in magnitude.
inline std::size_t loud_span(const std::vector<float>& s, float threshold = 0.02f) {
  std::size_t first = s.size(), last = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) > threshold) {
      if (first == s.size()) first = i;
      last = i;
    }
  return first == s.size() ? 0 : last - first + 1;
}

// The frequency of a steady tone over the middle half of the signal, from
// its upward zero crossings placed by linear interpolation.
inline double fundamental(const std::vector<float>& s, unsigned rate) {
  std::size_t from = s.size() / 4, to = s.size() * 3 / 4;
  double first = -1, last = -1;
  std::size_t crossings = 0;
  for (std::size_t i = from; i + 1 < to; ++i)
    if (s[i] < 0 && s[i + 1] >= 0) {
      double at = double(i) + double(s[i]) / (double(s[i]) - double(s[i + 1]));
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  if (crossings < 2) return 0;
  return double(crossings - 1) * rate / (last - first);
}

}  // namespace qirt::signal
