// One second of 44.1 kHz speech-like audio through the speed change at 1.5x:
// the budget is 10 ms, well under the second it plays for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "qirt/readthrough/stretch.hpp"

namespace {

std::vector<float> voice_like_second() {
  std::vector<float> out(44100);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / 44100.0;
    out[i] = float(0.3 * std::sin(2 * std::numbers::pi * 140 * t) + 0.2 * std::sin(2 * std::numbers::pi * 420 * t) +
                   0.1 * std::sin(2 * std::numbers::pi * 1130 * t));
  }
  return out;
}

void StretchOneSecondAt1_5(benchmark::State& state) {
  auto input = voice_like_second();
  auto speed = qirt::readthrough::make_speed_cell(1.5f);
  for (auto _ : state) {
    auto s = qirt::readthrough::stretch::Stretch::make(input, 1, 44100, speed);
    float sum = 0;
    while (auto x = qirt::readthrough::stretch::next(s)) sum += *x;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(StretchOneSecondAt1_5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
