/*
 * Pulls samples out of the time stretcher until it ends, and compares their position, length and
 * pitch with the input. The speed sits in a shared cell that the stretcher reads as it goes, so a
 * test can change it in the middle of a clip. Output lags the input by half a frame, which is why
 * many checks add that offset. The global operator new is replaced here to show that making
 * samples allocates nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <cstdlib>
#include <new>

#include "qirt/readthrough/stretch.hpp"
#include "signal.hpp"

// Counts allocations made on a thread that asks for it.
namespace {
// One flag and one count for each thread, so allocations on other threads do not disturb the
// measurement.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
}  // namespace
// free() is the right partner of the malloc() below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // asked for.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qirt::readthrough {
namespace {
using stretch::Stretch;

// The loop ends on an empty optional, not on a sample of value 0, so silence is collected as well.
std::vector<float> drain(Stretch& s) {
  std::vector<float> out;
  while (auto x = stretch::next(s)) out.push_back(*x);
  return out;
}

TEST(Stretch, FrameLengthsByRate) {
  struct Case {
    std::uint32_t rate, n;
  };
  // Thirty milliseconds of samples, rounded down to an even number and at least 64. At 44100 that
  // is 1323, so 1322; at 2199 it is 65.97, so 64; at 1000 it would be 30, so 64.
  for (auto c : {Case{44100, 1322}, Case{48000, 1440}, Case{8000, 240}, Case{2200, 66}, Case{2199, 64},
                 Case{1000, 64}, Case{1, 64}})
    EXPECT_EQ(stretch::frame_length(c.rate), c.n) << c.rate;
}

TEST(Stretch, AtNormalSpeedTheInputComesBackDelayedByHalfAFrame) {
  auto input = signal::tone(440, 0.25, 44100);
  auto s = Stretch::make(input, 1, 44100, make_speed_cell(1.0f));
  auto out = drain(s);
  // Half of the 1322 samples in a frame at this rate.
  const std::size_t h = 661;
  ASSERT_GE(out.size(), input.size() + h);
  for (std::size_t i = 0; i < h; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  for (std::size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(out[i + h], input[i], 1e-5) << i;
  for (std::size_t i = input.size() + h; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.0f, 1e-6);
}

TEST(Stretch, AnEmptyClipGivesThreeHalfFramesOfSilence) {
  for (std::uint32_t rate : {44100u, 8000u, 1000u}) {
    auto s = Stretch::make({}, 1, rate, make_speed_cell(1.0f));
    auto out = drain(s);
    // For 8000 Hz a frame is 240 samples, so 360 come out.
    EXPECT_EQ(out.size(), 3 * stretch::frame_length(rate) / 2) << rate;
    for (float x : out) EXPECT_EQ(x, 0.0f);
    // Once at its end, the stretcher stays there.
    EXPECT_FALSE(stretch::next(s));
  }
}

TEST(Stretch, SpeedChangesLengthButNotPitch) {
  const unsigned rate = 44100;
  auto input = signal::tone(440, 1.0, rate);
  for (float speed : {0.5f, 1.0f, 1.5f, 2.0f}) {
    auto s = Stretch::make(input, 1, rate, make_speed_cell(speed));
    auto out = drain(s);
    double expected = double(input.size()) / speed;
    // loud_span leaves out the silence at both ends. At speed 2 the 44100 samples should give
    // about 22050.
    EXPECT_NEAR(double(signal::loud_span(out)), expected, expected * 0.02) << speed;
    // Plain resampling would move the tone to 880 Hz at speed 2, far outside this margin.
    EXPECT_NEAR(signal::fundamental(out, rate), 440.0, 440.0 * 0.02) << speed;
  }
}

TEST(Stretch, StereoIsHeardAsMonoAtItsRate) {
  // Three pairs and a single sample left over. Pairs are averaged, so 1 and 0 give 0.5; the lone
  // 0.25 is kept as it is.
  std::vector<float> stereo = {1.0f, 0.0f, 0.5f, 0.5f, -1.0f, 0.0f, 0.25f};
  auto s = Stretch::make(stereo, 2, 8000, make_speed_cell(1.0f));
  EXPECT_EQ(stretch::channels(s), 1u);
  EXPECT_EQ(s.sample_rate, 8000u);
  auto out = drain(s);
  const std::vector<float> mono = {0.5f, 0.5f, -0.5f, 0.25f};
  for (std::size_t i = 0; i < mono.size(); ++i) EXPECT_NEAR(out[120 + i], mono[i], 1e-6);
}

TEST(Stretch, ASpeedChangeMidClipTakesEffectFromTheNextHop) {
  const unsigned rate = 8000;
  auto input = signal::tone(440, 1.0, rate);
  auto cell = make_speed_cell(1.0f);
  auto s = Stretch::make(input, 1, rate, cell);
  std::vector<float> out;
  // At 8000 Hz a hop is 120 samples, half a frame. Since output lags by one hop, these 1200
  // samples cover the first 1080 of the input.
  for (int i = 0; i < 120 * 10; ++i) out.push_back(*stretch::next(s));  // ten hops
  EXPECT_DOUBLE_EQ(s.input_position, 1200.0);
  cell->store(2.0f);
  for (int i = 0; i < 120; ++i) out.push_back(*stretch::next(s));
  // At speed 2 one hop of 120 output samples moves 240 samples on in the input.
  EXPECT_DOUBLE_EQ(s.input_position, 1200.0 + 240.0);
  // Samples already made stay as at speed 1.
  for (std::size_t i = 0; i < 1200 - 120; ++i) ASSERT_NEAR(out[i + 120], input[i], 1e-5);
  // Non-finite and out-of-range speeds are held to the allowed range.
  cell->store(std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < 120; ++i) stretch::next(s);
  // Not-a-number counts as speed 1, so the hop moves 120; the 9 below is held to 2 and moves 240.
  EXPECT_DOUBLE_EQ(s.input_position, 1200.0 + 240.0 + 120.0);
  cell->store(9.0f);
  for (int i = 0; i < 120; ++i) stretch::next(s);
  EXPECT_DOUBLE_EQ(s.input_position, 1200.0 + 240.0 + 120.0 + 240.0);
}

TEST(Stretch, LaterOffsetsWinTies) {
  using stretch::Candidate;
  struct Case {
    Candidate best, candidate;
    std::size_t wins;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A later candidate wins when it is equal or higher in the total order, where a positive NaN
  // stands above every number, even 1e30.
  const Case cases[] = {
      {{1, 0.5f}, {2, 0.5f}, 2}, {{1, 0.6f}, {2, 0.5f}, 1}, {{1, 0.4f}, {2, 0.5f}, 2},
      {{1, 0.0f}, {2, -0.0f}, 1},  // +0 is above -0 in the total order
      {{1, -0.0f}, {2, 0.0f}, 2},  {{1, nan}, {2, 1e30f}, 1}, {{1, -1.0f}, {2, -2.0f}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Stretch::better_offset(c.best, c.candidate).offset, c.wins);
}

TEST(Stretch, AHopAllocatesNothing) {
  auto input = signal::tone(300, 0.5, 44100);
  auto s = Stretch::make(input, 1, 44100, make_speed_cell(1.5f));
  // Switched on after make(), which may allocate, and off again before the checks, which may too.
  counting = true;
  allocations = 0;
  std::size_t samples = 0;
  while (stretch::next(s)) ++samples;
  counting = false;
  // Half a second at speed 1.5 is about 14700 samples, so this shows that the loop really ran
  // before the count of zero is believed.
  EXPECT_GT(samples, 10000u);
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace qirt::readthrough
