// Searching a long script again, as the find bar does after every edit: plain
// ASCII needles over plain ASCII blocks, short and long, with and without case.
#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <string>

#include "qirt/editor/find.hpp"

namespace {

using qirt::bench::long_english_script;

void run(benchmark::State& state, const char* needle, bool match_case) {
  const qirt::Script s = long_english_script();
  const qirt::FindOptions options{false, match_case, qirt::FindScope::All};
  std::size_t found = 0;
  for (auto _ : state) {
    const auto matches = qirt::editor_find::find_matches(s, needle, options);
    found = matches.size();
    benchmark::DoNotOptimize(matches.data());
  }
  state.counters["matches"] = static_cast<double>(found);
}

// Near misses: every block holds many long partial matches.
void BM_FindLongNeedleNearMisses(benchmark::State& state) {
  qirt::Script s;
  std::string text;
  for (int i = 0; i < 4; ++i) text += "The quick brown fox jumps over the lazy cat. ";
  for (int i = 0; i < 3000; ++i) s.blocks.push_back(qirt::Block::make(qirt::BlockKind::Action, text));
  const qirt::FindOptions options{};
  for (auto _ : state) {
    const auto matches = qirt::editor_find::find_matches(s, "the quick brown fox jumps over the lazy dog", options);
    benchmark::DoNotOptimize(matches.data());
  }
}

void BM_FindShortNeedle(benchmark::State& state) { run(state, "sara", false); }
void BM_FindLongNeedleFolded(benchmark::State& state) { run(state, "AT THE WINDOW AND LOOKS OUT", false); }
void BM_FindLongNeedleExact(benchmark::State& state) { run(state, "at the window and looks out", true); }

}  // namespace

BENCHMARK(BM_FindShortNeedle);
BENCHMARK(BM_FindLongNeedleNearMisses);
BENCHMARK(BM_FindLongNeedleFolded);
BENCHMARK(BM_FindLongNeedleExact);
BENCHMARK_MAIN();
